// The compiled help file built beside the program: a CHM archive holding every topic and the
// context map, opened by the help component at its contents and at the port dialog's context.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DynamicHTMLHelp.h"
#include "Radon.h"
#include "RadonMainForm.h"
#include "test_pump.h"

#include <commctrl.h>

namespace {

// Registers the shared controls environment before any test runs.
const auto* environment = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);

// This is the exact caption HelpWindows matches. kTopics are the page names that the archive check
// searches for.
const char* const kTitle = "QMC Continuous Radon Monitor Help";
// The port dialog's context, which the file maps to a topic; 4242 is used below as one it does not
// map.
constexpr int kPortDialogContext = 1073;
const char* const kTopics[] = {"index.html", "retrieve.html", "main-window.html", "commands.html",
                               "select-port.html"};

// Reads the whole file as raw bytes. A missing file yields an empty string, which the size
// assertion then reports together with the path.
std::string FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// This is the EnumWindows callback. It keeps visible windows of this process whose caption equals
// kTitle exactly. Captions are cut to 128 characters, and returning TRUE lets the enumeration
// visit every window.
BOOL CALLBACK NoteHelpWindow(HWND window, LPARAM list) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char caption[128] = "";
    GetWindowTextA(window, caption, sizeof caption);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        std::string(caption) == kTitle)
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> HelpWindows() {
    std::vector<HWND> found;
    // EnumWindows visits top-level windows only; the result vector's address travels through the
    // LPARAM.
    EnumWindows(NoteHelpWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// A depth-first search by class name. The loop stops at the first match, whether it is a direct
// child or lies deeper in an earlier sibling's subtree; it returns nullptr when nothing matches.
HWND FindChild(HWND parent, const char* className) {
    HWND found = nullptr;
    for (HWND child = GetWindow(parent, GW_CHILD); child && !found;
         child = GetWindow(child, GW_HWNDNEXT)) {
        char name[64] = "";
        GetClassNameA(child, name, sizeof name);
        found = std::string(name) == className ? child : FindChild(child, className);
    }
    return found;
}

std::string ItemText(HWND tree, HTREEITEM item) {
    char text[128] = "";
    TVITEMA data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = sizeof text;
    // TVM_GETITEMA copies at most 128 characters, terminator included; if the message fails, the
    // text stays empty.
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    return text;
}

// The item texts of a contents tree, depth first, each indented by two spaces a level.
std::vector<std::string> TreeTexts(HWND tree, HTREEITEM item, const std::string& indent = "") {
    std::vector<std::string> texts;
    for (; item; item = TreeView_GetNextSibling(tree, item)) {
        texts.push_back(indent + ItemText(tree, item));
        // Each item is expanded before its child is asked for, and each level adds two spaces. The
        // contents test therefore expects the four topics at one indent under the book.
        TreeView_Expand(tree, item, TVE_EXPAND);
        for (const std::string& text : TreeTexts(tree, TreeView_GetChild(tree, item), indent + "  "))
            texts.push_back(text);
    }
    return texts;
}

TEST(HelpFile, IsACompiledHelpArchiveWithEveryTopicAndTheContextMap) {
    const std::string bytes = FileBytes(HELP_FILE);
    // A missing or short file fails here with its path, before any header byte is read.
    ASSERT_GT(bytes.size(), 96u) << HELP_FILE;
    EXPECT_EQ(bytes.substr(0, 4), "ITSF");
    EXPECT_EQ(bytes[4], 3);  // format version
    // The search covers the raw bytes, so it proves only that each name, with a leading slash,
    // appears somewhere in the file.
    for (const char* entry : {"/#SYSTEM", "/#IVB", "/#STRINGS", "/Contents.hhc"})
        EXPECT_NE(bytes.find(entry), std::string::npos) << entry;
    for (const char* topic : kTopics)
        EXPECT_NE(bytes.find(std::string("/") + topic), std::string::npos) << topic;
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        help = new TDynamicHTMLHelp(nullptr);
        help->SethtmlHelpFile(HELP_FILE);
        // Clearing Boxes here makes TearDown's check count only the message boxes from this test.
        Boxes().clear();
    }
    void TearDown() override {
        help->Free();
        // Freeing the component must also close any viewer it opened. The pump gives those windows
        // time to disappear.
        EXPECT_TRUE(PumpUntil([] { return HelpWindows().empty(); }));
        EXPECT_TRUE(Boxes().empty());
    }
    TDynamicHTMLHelp* help = nullptr;
};

TEST_F(HelpViewerTest, ContentsOpensTheHelpWindowAndCloseAllHelpClosesIt) {
    ASSERT_TRUE(help->Loaded());
    // The call returns false both here and for the unmapped context below, so success is judged by
    // LastError staying empty.
    EXPECT_FALSE(help->ProcessHTMLHelp(11, 1000));
    EXPECT_EQ(help->LastError(), "");
    // The viewer appears asynchronously, so the test pumps messages until exactly one matching
    // window exists.
    ASSERT_TRUE(PumpUntil([] { return HelpWindows().size() == 1; }));
    const HWND tree = FindChild(HelpWindows().front(), WC_TREEVIEWA);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(TreeTexts(tree, TreeView_GetRoot(tree)),
              (std::vector<std::string>{"QMC Continuous Radon Monitor", "  Retrieving a test",
                                        "  The main window", "  Menus and toolbar",
                                        "  Selecting the serial port"}));
    help->CloseAllHelp();
    EXPECT_TRUE(PumpUntil([] { return HelpWindows().empty(); }));
}

// The viewer opens only for a context the file maps to a topic.
TEST_F(HelpViewerTest, PortDialogContextIsMappedAndAnUnmappedContextFailsQuietly) {
    ASSERT_TRUE(help->Loaded());
    EXPECT_FALSE(help->ProcessHTMLHelp(1, kPortDialogContext));
    EXPECT_EQ(help->LastError(), "");
    EXPECT_TRUE(PumpUntil([] { return !HelpWindows().empty(); }));

    // An unmapped context raises nothing: it returns false and leaves a non-empty LastError.
    EXPECT_FALSE(help->ProcessHTMLHelp(1, 4242));
    EXPECT_NE(help->LastError(), "");
}

// Closing the main window closes the help windows its help component opened.
TEST(MainWindowHelp, ClosingTheMainWindowClosesItsHelpWindows) {
    // Monitor is saved here and restored at the end, so whatever the main window does to that
    // global does not carry into later tests.
    TRadon* const previous = Monitor;
    auto* window = new TRadonMainForm(nullptr);
    window->DynamicHTMLHelp->SethtmlHelpFile(HELP_FILE);
    window->Show();
    Application->ProcessMessages();
    ASSERT_TRUE(window->DynamicHTMLHelp->Loaded());
    EXPECT_FALSE(window->DynamicHTMLHelp->ProcessHTMLHelp(11, 1000));
    ASSERT_TRUE(PumpUntil([] { return HelpWindows().size() == 1; }));
    window->Close();
    EXPECT_TRUE(PumpUntil([] { return HelpWindows().empty(); }));
    EXPECT_FALSE(window->Visible());
    // The window was created without an owner, so it is freed explicitly after Close has hidden
    // it.
    window->Free();
    Monitor = previous;
}

}  // namespace
