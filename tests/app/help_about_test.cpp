// The help component's command translation without and with the help library, and the about
// box and component: fixed versions, pairs 1 to 4 only, the two-column list, and the lookup of
// version values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DynamicHTMLHelp.h"
#include "QMCAbout.h"
#include "VersionValue.h"
#include "cl_lists.h"
#include "test_pump.h"

namespace {

// AddGlobalTestEnvironment takes ownership of the environment and sets it up before the first test
// of the run.
const auto* environment = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);

class HelpTest : public ::testing::Test {
protected:
    // Each test gets a fresh component, freed again in TearDown.
    void SetUp() override { help = new TDynamicHTMLHelp(nullptr); }
    void TearDown() override { help->Free(); }
    TDynamicHTMLHelp* help = nullptr;
};

TEST_F(HelpTest, PopupPositionAndUnknownCommandsNeedNoHelpFile) {
    ASSERT_TRUE(help->Loaded());
    // The parameter's low word 0x0010 lands in pt.x as 16. Its high word 0xFFFF, taken as signed,
    // lands in pt.y as -1.
    EXPECT_FALSE(help->ProcessHTMLHelp(13, static_cast<int32_t>(0xFFFF0010)));
    EXPECT_EQ(help->PopupRecord().pt.x, 16);
    EXPECT_EQ(help->PopupRecord().pt.y, -1);
    // Command 2 returns true, unlike command 13 above, with no help file set.
    EXPECT_TRUE(help->ProcessHTMLHelp(2, 0));
    // The control version is fixed, so setting another value leaves "1.00.01".
    help->SetControlVersion("9.9");
    EXPECT_EQ(help->ControlVersion(), "1.00.01");
}

// The record's size is the help API's structure for the build: 52 bytes in the 32-bit layout,
// 72 with 64-bit pointers.
TEST_F(HelpTest, PopupRecordStartsWithSystemDefaults) {
    const HH_POPUP& popup = help->PopupRecord();
    EXPECT_EQ(popup.cbStruct, sizeof(void*) == 4 ? 52 : 72);
    EXPECT_EQ(popup.hinst, nullptr);
    EXPECT_EQ(popup.idString, 0u);
    EXPECT_EQ(popup.pszText, nullptr);
    EXPECT_EQ(popup.pt.x, 0);
    EXPECT_EQ(popup.pt.y, 0);
    // Both colours and all four margins start at -1.
    EXPECT_EQ(popup.clrForeground, static_cast<COLORREF>(-1));
    EXPECT_EQ(popup.clrBackground, static_cast<COLORREF>(-1));
    for (LONG margin : {popup.rcMargins.left, popup.rcMargins.top, popup.rcMargins.right,
                        popup.rcMargins.bottom})
        EXPECT_EQ(margin, -1);
    EXPECT_EQ(popup.pszFont, nullptr);
}

// Wine's help engine shows no text pop-ups and keeps no error record, so the pop-up fails and
// its error is the component's own text.
TEST_F(HelpTest, AFailedPopupIsHandledAndKeepsItsContextAndError) {
    // The path names a folder that does not exist.
    help->SethtmlHelpFile("C:\\no such folder\\Duvor Idiv.ede");
    // The failed pop-up returns no window but still stores context 7 in the record. It leaves
    // LastError empty.
    EXPECT_EQ(help->htmlHelpPopup(7), nullptr);
    EXPECT_EQ(help->PopupRecord().idString, 7u);
    EXPECT_EQ(help->LastError(), "");
    // Command 8 also stores its parameter, 4242, as idString. Its failure sets the component's
    // fixed error text.
    EXPECT_FALSE(help->ProcessHTMLHelp(8, 4242));
    EXPECT_EQ(help->PopupRecord().idString, 4242u);
    EXPECT_EQ(help->LastError(), "Unable To Retreive Error code");
}

TEST_F(HelpTest, MissingHelpFileIsHandledQuietly) {
    help->SethtmlHelpFile("C:\\no such folder\\Duvor Idiv.ede");
    // Boxes is emptied so that any message box shown by the calls below would be counted.
    Boxes().clear();
    EXPECT_FALSE(help->ProcessHTMLHelp(11, 1000));
    EXPECT_EQ(help->LastError(), "Unable To Retreive Error code");
    EXPECT_FALSE(help->ProcessHTMLHelp(1, 0x9F));
    EXPECT_EQ(help->LastError(), "Unable To Retreive Error code");
    // Both failures return false and set the error text without showing a message box.
    EXPECT_TRUE(Boxes().empty());
    help->CloseAllHelp();
}

TEST_F(HelpTest, WithoutTheLibraryEveryRequestGoesBack) {
    help->freeHTMLHelp();
    EXPECT_FALSE(help->Loaded());
    // Once the library is freed, commands 1, 8, 11 and 13 all return true. With the library
    // loaded, commands 8, 11 and 13 returned false above.
    for (uint16_t command : {1, 8, 11, 13}) EXPECT_TRUE(help->ProcessHTMLHelp(command, 0));
    help->CloseAllHelp();
}

class AboutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Boxes is emptied before the component is made, so each test counts only its own message
        // boxes.
        Boxes().clear();
        about = new TQMCAboutComponent(nullptr);
    }
    void TearDown() override { about->Free(); }
    TQMCAboutComponent* about = nullptr;
};

TEST_F(AboutTest, BoxLayoutAndLabelsOfAProgramWithoutVersionResource) {
    TQMCAboutBox* box = about->AboutBox();
    EXPECT_EQ(box->Caption(), "QMC About");
    EXPECT_EQ(box->ClientWidth(), 296);
    EXPECT_EQ(box->ClientHeight(), 326);
    EXPECT_EQ(box->ProductName->Caption(), "Product Name");
    EXPECT_EQ(box->Version->Caption(), "");
    EXPECT_EQ(box->VersionStaticText->Caption(), "Application Version");
    EXPECT_EQ(box->BorderStyle(), bsDialog);
    EXPECT_EQ(box->Position(), poScreenCenter);
    EXPECT_EQ(box->Panel1->Color(), clWhite);
    EXPECT_EQ(box->Panel1->BevelOuter(), bvRaised);
    EXPECT_TRUE(box->ProgramIcon->Stretch());
    EXPECT_EQ(box->ProgramIcon->Width(), 217);
    EXPECT_EQ(box->ProgramIcon->Height(), 49);
    EXPECT_EQ(box->ProductName->Alignment(), taCenter);
    TListBox* list = box->lbCustomFields;
    EXPECT_EQ(list->Parent(), box->Panel1);
    EXPECT_EQ(list->Style(), lbVirtualOwnerDraw);
    EXPECT_EQ(list->BorderStyle(), bsNone);
    EXPECT_EQ(list->ItemHeight(), 14);
    EXPECT_EQ(list->Align(), alBottom);
    EXPECT_FALSE(list->Visible());
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(box->UserDefineText[i]->Visible()) << i;
        EXPECT_FALSE(box->UserDefineVersion[i]->Visible()) << i;
        // The list lies over the pair rows.
        EXPECT_GE(box->UserDefineText[i]->Top(), list->Top()) << i;
    }
    EXPECT_EQ(box->CopyrightStaticText->Caption(), "Copyright");
    EXPECT_EQ(box->Panel2->Color(), clWhite);
    EXPECT_EQ(box->Copyright->Parent(), box->Panel2);
    EXPECT_EQ(box->Copyright->Caption(), "");
    EXPECT_EQ(box->OKButton->Caption(), "OK");
    EXPECT_EQ(box->OKButton->ModalResult(), mrOk);
    EXPECT_TRUE(box->OKButton->Default());
    EXPECT_EQ(box->ProgramIcon->Picture()->Bitmap()->Width(), 217);
    EXPECT_EQ(box->Owner(), about);
    EXPECT_FALSE(box->Visible());
    EXPECT_EQ(about->ListLineHeight, 14);
    EXPECT_FALSE(about->VisibleList);
    // The about component's version is fixed at "1.04.00". Setting "2" below does not change it.
    EXPECT_EQ(about->ControlVersion(), "1.04.00");
    about->SetControlVersion("2");
    EXPECT_EQ(about->ControlVersion(), "1.04.00");
}

TEST_F(AboutTest, PairsOutsideOneToFourShowAnErrorAndChangeNothing) {
    about->SetExtraVersionText(2, "2.0");
    about->SetExtraVersionVisible(2, true);
    EXPECT_TRUE(about->GetExtraVersionVisible(2));
    // Setting pair 2 makes only pair 2 visible; pair 1 is untouched.
    EXPECT_FALSE(about->GetExtraVersionVisible(1));
    EXPECT_TRUE(Boxes().empty());
    about->SetExtraVersionText(5, "5.0");
    EXPECT_EQ(about->GetExtraDescriptionText(0), "");
    // Two boxes so far: one from SetExtraVersionText(5) and one from GetExtraDescriptionText(0).
    // So 0 is out of range as well as 5.
    ASSERT_EQ(Boxes().size(), 2u);
    for (const ShownBox& box : Boxes()) {
        EXPECT_EQ(box.text, "Only 4 additional version boxes available!");
        // Only the icon and button bits are compared: an error icon with a lone OK button.
        EXPECT_EQ(box.flags & (MB_ICONMASK | MB_TYPEMASK),
                  static_cast<unsigned>(MB_ICONERROR | MB_OK));
    }
    EXPECT_FALSE(about->GetExtraVersionVisible(5));
    about->SetExtraVersionVisible(-1, true);
    about->SetExtraDescriptionText(9, "none");
    // Five boxes in all: the two above, plus the calls with 5, -1 and 9.
    EXPECT_EQ(Boxes().size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(about->AboutBox()->UserDefineText[i]->Caption(), "");
    // Pair 2's version text sits in UserDefineVersion[1], index 1. None of the description
    // captions changed, including from the out-of-range call with 9.
    EXPECT_EQ(about->AboutBox()->UserDefineVersion[1]->Caption(), "2.0");
}

TEST_F(AboutTest, ListHasTheLongerColumnsCountAndOpensWithTheSetPairsOnly) {
    // Three labels, then one label and one version pair, give 4 labels and 1 version. The list
    // shows the longer column's count, 4.
    for (const char* label : {"Engine", "Codec", "Driver"}) about->LabelList()->Add(label);
    about->AppendVersionInfo("Monitor", "6916");
    EXPECT_EQ(about->AboutBox()->lbCustomFields->Count(), 4);
    TStringList versions;
    for (const char* version : {"1", "2", "3", "4", "5"}) versions.Add(version);
    about->SetVersionList(&versions);
    EXPECT_EQ(about->AboutBox()->lbCustomFields->Count(), 5);
    TStringList labels;
    labels.Add("Engine");
    about->SetLabelList(&labels);
    EXPECT_EQ(about->LabelList()->Count(), 1);
    // The label list now has 1 entry, but the 5 versions keep the count at 5.
    EXPECT_EQ(about->AboutBox()->lbCustomFields->Count(), 5);
    about->SetVersionList(&labels);
    // With both lists at one entry, the count drops to 1.
    EXPECT_EQ(about->AboutBox()->lbCustomFields->Count(), 1);
    about->Visible[1] = true;
    about->Description[1] = "Firmware";
    about->VisibleList = true;
    TQMCAboutBox* box = about->AboutBox();
    bool checked = false;
    // OpenAbout is modal and returns only when the box closes. The timer fires inside its message
    // loop, runs the checks once, and clicks OK to end it.
    TTimer* timer = new TTimer(nullptr);
    timer->SetInterval(300);
    timer->SetOnTimer([&](TObject*) {
        if (checked) return;
        checked = true;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(box->UserDefineText[i]->Visible(), i == 1) << i;
            EXPECT_EQ(box->UserDefineVersion[i]->Visible(), i == 1) << i;
        }
        EXPECT_EQ(box->UserDefineText[1]->Caption(), "Firmware");
        EXPECT_TRUE(box->lbCustomFields->Visible());
        box->OKButton->Click();
    });
    about->OpenAbout();
    timer->Free();
    // checked being true shows the timer callback ran before the box closed.
    EXPECT_TRUE(checked);
    EXPECT_EQ(box->ModalResult(), mrOk);
}

// Pixels that are not white in the list box's client area, rows [top, bottom) and columns
// [left, right), as the screen shows it.
int InkPixels(HWND list, int left, int top, int right, int bottom) {
    // GetPixel reads from the screen, so the list must be shown and not covered while this runs.
    HDC dc = GetDC(list);
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) ink += GetPixel(dc, x, y) != RGB(255, 255, 255);
    ReleaseDC(list, dc);
    return ink;
}

// Three labels and one version: three rows, the right column filled in the first row only; the
// left column starts 14 pixels in, over white; the version text drops the list font's bold.
TEST_F(AboutTest, TheListDrawsTwoColumnsOnWhite) {
    // The first label is the same text as the version, so row 0 puts the same text in both
    // columns.
    for (const char* label : {"6916", "Codec", "Driver"}) about->LabelList()->Add(label);
    about->VersionList()->Add("6916");
    about->VisibleList = true;
    TQMCAboutBox* box = about->AboutBox();
    box->lbCustomFields->Font()->SetStyle({fsBold});
    box->lbCustomFields->SetColor(clSilver);  // the items are white all the same
    int rows = 0, middle = 0, width = 0;
    std::vector<int> leftInk, rightInk;
    int margin = 0;
    TTimer* timer = new TTimer(nullptr);
    timer->SetInterval(300);
    timer->SetOnTimer([&](TObject*) {
        // width is set on the first tick, so later ticks do nothing.
        if (width) return;
        HWND list = box->lbCustomFields->Handle();
        // The list is made to paint now, so its pixels are current before they are read.
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RECT client;
        GetClientRect(list, &client);
        width = client.right;
        // For a width of 200, the left column is read over x in [14, 100) and the right one over
        // [100, 200).
        middle = width / 2;
        rows = box->lbCustomFields->Count();
        // The first row carries the list's focus frame at its edges.
        margin = InkPixels(list, 1, 1, 14, 13) + InkPixels(list, 0, 14, 14, 3 * 14);
        for (int row = 0; row < 3; ++row) {
            leftInk.push_back(InkPixels(list, 14, row * 14, middle, row * 14 + 14));
            rightInk.push_back(InkPixels(list, middle, row * 14, width, row * 14 + 14));
        }
        box->OKButton->Click();
    });
    about->OpenAbout();
    timer->Free();
    ASSERT_GT(width, 0);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(margin, 0) << "nothing left of x = 14, all white";
    ASSERT_EQ(leftInk.size(), 3u);
    for (int row = 0; row < 3; ++row) EXPECT_GT(leftInk[row], 0) << row;
    EXPECT_GT(rightInk[0], 0);
    // Only the first row has a version, so rows 1 and 2 have nothing on the right.
    EXPECT_EQ(rightInk[1], 0);
    EXPECT_EQ(rightInk[2], 0);
    // The same text uses more pixels in bold than in plain.
    EXPECT_GT(leftInk[0], rightInk[0]) << "the same text, bold on the left and plain on the right";
}

// The product name stands centred in the panel, whatever its length: the room left of its text
// equals the room right of it, within a pixel of rounding.
TEST_F(AboutTest, TheProductNameIsCentredInThePanel) {
    TQMCAboutBox* box = about->AboutBox();
    for (const char* name : {"Product Name", "QMC Continuous Radon Monitor", "QMC"}) {
        SCOPED_TRACE(name);
        box->ProductName->SetCaption(name);
        int left = -1, right = -1, width = 0;
        TTimer* timer = new TTimer(nullptr);
        timer->SetInterval(300);
        timer->SetOnTimer([&](TObject*) {
            if (width) return;
            HWND panel = box->Panel1->Handle();
            // RDW_ALLCHILDREN repaints the product name label as well as the panel.
            RedrawWindow(panel, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            RECT client;
            GetClientRect(panel, &client);
            width = client.right;
            HDC dc = GetDC(panel);
            const int top = box->ProductName->Top();
            // Columns are scanned from left to right, two pixels in from each side of the panel.
            // So left ends at the first column with ink and right at the last.
            for (int x = 2; x < width - 2; ++x)
                for (int y = top; y < top + box->ProductName->Height(); ++y)
                    if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                        if (left < 0) left = x;
                        right = x;
                    }
            ReleaseDC(panel, dc);
            box->OKButton->Click();
        });
        about->OpenAbout();
        timer->Free();
        ASSERT_GT(width, 0);
        ASSERT_GE(left, 0) << "the name is drawn";
        // The room on the left is left, and the room on the right is width - 1 - right. For
        // example, in 296 pixels, ink from 100 to 195 leaves 100 on each side.
        EXPECT_NEAR(left, width - 1 - right, 2) << left << ".." << right << " of " << width;
    }
}

}  // namespace

// A version value is looked up at path + "\" + key of a loaded resource; where the resource has
// none, the answer is an empty text, never no text.
TEST(VersionValueTest, FindsTheValueAtPathAndKeyOrGivesAnEmptyText) {
    char module[MAX_PATH];
    // kernel32.dll is loaded in every process and has a version resource to read.
    ASSERT_GT(GetModuleFileNameA(GetModuleHandleA("kernel32.dll"), module, MAX_PATH), 0u);
    DWORD ignored = 0;
    std::vector<char> block(GetFileVersionInfoSizeA(module, &ignored));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(GetFileVersionInfoA(module, 0, static_cast<DWORD>(block.size()), block.data()));
    void* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translation, &length));
    // The first translation's two words, language and code page, make the eight hex digits of the
    // string table's path.
    const auto* words = static_cast<const WORD*>(translation);
    char path[40];
    wsprintfA(path, "\\StringFileInfo\\%04X%04X", words[0], words[1]);
    void* expected = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), (std::string(path) + "\\FileVersion").c_str(),
                               &expected, &length));

    // VersionValue gives the same pointer VerQueryValueA gives, into block.
    EXPECT_EQ(VersionValue(block.data(), path, "FileVersion"), expected);
    EXPECT_STRNE(VersionValue(block.data(), path, "FileVersion"), "");
    // A missing key, an unknown string table or a null block each give an empty string, not a null
    // pointer.
    EXPECT_STREQ(VersionValue(block.data(), path, "NoSuchKey"), "");
    EXPECT_STREQ(VersionValue(block.data(), "\\StringFileInfo\\FFFFFFFF", "FileVersion"), "");
    EXPECT_STREQ(VersionValue(nullptr, path, "FileVersion"), "");
}
