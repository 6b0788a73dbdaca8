// The OpenGL panel written to a form stream with each of its published properties set, and read
// back.
#include <gtest/gtest.h>

#include "OpenGLPanel.h"
#include "cl_menus.h"
#include "stream_checks.h"

namespace {

TEST(OpenGLPanelStreams, EveryPublishedPropertySurvivesAFormStream) {
    // The class library registers none of its own classes; a program streaming a pop-up menu
    // registers it, as this one does for the panel's PopupMenu.
    RegisterClass(TPopupMenu::StaticClass());
    ExpectPublishedClassesStream({
        {"TOpenGLPanel",
         {{"PixelType", pkEnum, "f_PFD_TYPE_COLORINDEX"},
          {"PFDFlags", pkSet, "f_PFD_DRAW_TO_BITMAP,f_PFD_SUPPORT_GDI,f_PFD_SUPPORT_OPENGL"},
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
          {"Font3D_Type.Charset", pkInteger, "2"},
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
          {"AllowMoving", pkBool, "True"},
          {"Align", pkEnum, "alClient"},
          {"Alignment", pkEnum, "taLeftJustify"},
          {"DragCursor", pkInteger, "-13"},
          {"DragMode", pkEnum, "dmAutomatic"},
          {"Enabled", pkBool, "False"},
          {"ParentFont", pkBool, "False"},
          {"ParentShowHint", pkBool, "False"},
          {"PopupMenu", pkComponent, "TPopupMenu"},
          {"ShowHint", pkBool, "True"},
          {"TabOrder", pkInteger, "0"},
          {"TabStop", pkBool, "True"},
          {"Visible", pkBool, "False"}}},
    });
}

}  // namespace
