// The OpenGL panel's published properties, written from its documentation: its pixel format,
// fonts, printing and window settings besides the class library's that it publishes, compared
// both ways with what it registers, then written to a form stream with every one set and read
// back. The 3-D font, made with the ANSI character set, is set to the plain font's default set.
#include <gtest/gtest.h>

#include "OpenGLPanel.h"
#include "published_runs.h"
#include "stream_checks.h"

namespace {

TEST(OpenGLPanelStreams, EveryPublishedPropertySurvivesAFormStream) {
    ASSERT_NE(TOpenGLPanel::StaticClass(), nullptr);
    ExpectPublishedClassesMatch({
        {"TOpenGLPanel",
         JoinRows({EveryControlRows(),
                   RowsNamed(WinControlRows(),
                             {"Align", "DragCursor", "DragMode", "Enabled", "ParentFont",
                              "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder", "TabStop",
                              "Visible"}),
                   {{"Alignment", pkEnum, "taLeftJustify"},
                    {"PixelType", pkEnum, "f_PFD_TYPE_COLORINDEX"},
                    {"PFDFlags", pkSet,
                     "f_PFD_DRAW_TO_BITMAP,f_PFD_SUPPORT_GDI,f_PFD_SUPPORT_OPENGL"},
                    {"cColorBits", pkInteger, "16"},
                    {"cDepthBits", pkInteger, "24"},
                    {"cAccBits", pkInteger, "8"},
                    {"GLSwapBuffers", pkEnum, "Manual"},
                    {"PrintScale", pkEnum, "pglPrintToFit"},
                    {"PixelsPerInch", pkInteger, "300"},
                    {"Font3D_Enabled", pkBool, "True"},
                    {"Font3D_Type.Name", pkString, "Courier New"},
                    {"Font3D_Type.Height", pkInteger, "-20"},
                    {"Font3D_Type.Color", pkColor, "clRed"},
                    {"Font3D_Type.Style", pkSet, "fsBold,fsItalic"},
                    {"Font3D_Type.Charset", pkInteger, "1"},
                    {"Font3D_FirstGylph", pkInteger, "48"},
                    {"Font3D_NumGylph", pkInteger, "10"},
                    {"Font3D_MaxDeviation", pkFloat, "0.5"},
                    {"Font3D_Extrustion", pkFloat, "0.25"},
                    {"Font3D_Format", pkEnum, "f_WGL_FONT_LINES"},
                    {"Font2D_Enabled", pkBool, "True"},
                    {"Font2D_Type.Name", pkString, "Times New Roman"},
                    {"Font2D_Type.Height", pkInteger, "-16"},
                    {"Font2D_Type.Color", pkColor, "clBlue"},
                    {"Font2D_Type.Style", pkSet, "fsUnderline"},
                    {"Font2D_Type.Charset", pkInteger, "128"},
                    {"Font2D_FirstGylph", pkInteger, "65"},
                    {"Font2D_NumGylph", pkInteger, "26"},
                    {"Fps_Enabled", pkBool, "True"},
                    {"Border", pkBool, "True"},
                    {"ToolWindow", pkBool, "True"},
                    {"AllowResize", pkBool, "True"},
                    {"AllowMoving", pkBool, "True"}}})},
    });
}

}  // namespace
