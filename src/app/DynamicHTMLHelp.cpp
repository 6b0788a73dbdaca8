/*
 * Runs HTML help through hhctrl.ocx, loaded at run time. The constructor loads it outside the
 * designer. ProcessHTMLHelp maps the class library's help commands onto HtmlHelpA calls on
 * htmlHelpFile, keeping one pop-up record between calls. BeforeDestruction closes every help
 * window before freeing the library. Every call goes through Call, which does nothing and returns
 * null while the entry point is missing. A request that fails leaves HTML help's own error text in
 * LastError.
 */
#include "DynamicHTMLHelp.h"

#include <oleauto.h>

#include "ComponentVersion.h"

namespace {

// The record HH_GET_LAST_ERROR fills in.
struct HHLastError {
    int cbStruct;
    HRESULT hr;
    BSTR description;
};

// The class library's help command numbers that ProcessHTMLHelp handles, besides HelpFinder.
constexpr uint16_t HelpContext = 1;
constexpr uint16_t HelpContextPopup = 8;
constexpr uint16_t HelpSetPopupPos = 13;

// The first call measures the text with its terminator, so a length of 1 is an empty text and 0 a
// failure, and both give an empty string. The terminator written by the second call is cut off
// before returning.
AnsiString WideToText(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return AnsiString();
    std::string buffer(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &buffer[0], length, nullptr, nullptr);
    buffer.resize(static_cast<size_t>(length - 1));
    return AnsiString(buffer);
}

const bool helpPropertiesRegistered = [] {
    using C = TDynamicHTMLHelp;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, StringProperty<C>("htmlHelpFile", &C::htmlHelpFile,
                                             &C::SethtmlHelpFile));
    RegisterProperty(meta, ControlVersionProperty<C>());
    RegisterClass(meta);
    return true;
}();

}  // namespace

TDynamicHTMLHelp::TDynamicHTMLHelp(TComponent* owner) : TComponent(owner) {
    if (!InState(csDesigning)) loadHTMLHelp();
}

void TDynamicHTMLHelp::BeforeDestruction() {
    freeHTMLHelp();
    TComponent::BeforeDestruction();
}

void TDynamicHTMLHelp::loadHTMLHelp() {
    library_ = nullptr;
    entryPoint_ = nullptr;
    // The error mode is changed only around the load, so a missing library fails quietly instead
    // of showing the system's error box. The old mode comes back at once.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    library_ = LoadLibraryA("hhctrl.ocx");
    SetErrorMode(oldMode);
    if (library_)
        entryPoint_ = reinterpret_cast<THtmlHelpA>(
            reinterpret_cast<void*>(GetProcAddress(library_, "HtmlHelpA")));
    // The pop-up record starts afresh on each load, and the -1 colours and margins leave those to
    // HTML help's defaults.
    popup_ = HH_POPUP{};
    popup_.cbStruct = sizeof(HH_POPUP);
    popup_.clrForeground = static_cast<COLORREF>(-1);
    popup_.clrBackground = static_cast<COLORREF>(-1);
    popup_.rcMargins = RECT{-1, -1, -1, -1};
}

void TDynamicHTMLHelp::freeHTMLHelp() {
    // Without a loaded library there is nothing to close or free, so a second call, or one after a
    // failed load, does nothing.
    if (!library_) return;
    CloseAllHelp();
    FreeLibrary(library_);
    library_ = nullptr;
    entryPoint_ = nullptr;
}

HWND TDynamicHTMLHelp::Call(const char* file, UINT command, DWORD_PTR data) {
    return entryPoint_ ? entryPoint_(nullptr, file, command, data) : nullptr;
}

void TDynamicHTMLHelp::CloseAllHelp() { Call(nullptr, HH_CLOSE_ALL, 0); }

HWND TDynamicHTMLHelp::htmlHelpPopup(DWORD context) {
    // The context number goes into the shared record, next to the position that HelpSetPopupPos
    // left there.
    popup_.idString = context;
    return Call(htmlHelpFile_.c_str(), HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(&popup_));
}

bool TDynamicHTMLHelp::ProcessHTMLHelp(uint16_t command, int32_t data) {
    // True hands every request back to the class library when HTML help could not be loaded.
    if (!entryPoint_) return true;
    HWND result;
    switch (command) {
    case HelpContext:
        result = Call(htmlHelpFile_.c_str(), HH_HELP_CONTEXT, static_cast<DWORD>(data));
        break;
    case HelpContextPopup:
        result = htmlHelpPopup(static_cast<DWORD>(data));
        break;
    case HelpFinder:
        result = Call(htmlHelpFile_.c_str(), HH_DISPLAY_TOPIC, 0);
        break;
    case HelpSetPopupPos:
        // The position comes packed in one number, x in the low 16 bits and y in the high ones:
        // 0x00C80064 gives x 100 and y 200. Only the record changes and no help is shown.
        popup_.pt.x = data & 0xFFFF;
        popup_.pt.y = data >> 16;
        return false;
    default:
        return true;
    }
    // A null window means the call failed. lastError_ keeps that text until the next failure.
    if (!result) lastError_ = getLastHTMLHelpError();
    return false;
}

AnsiString TDynamicHTMLHelp::getLastHTMLHelpError() {
    // cbStruct gives HTML help the record's size. The description is a BSTR the call allocates,
    // freed below once copied.
    HHLastError error{sizeof(HHLastError), 0, nullptr};
    if (!Call(nullptr, HH_GET_LAST_ERROR, reinterpret_cast<DWORD_PTR>(&error)))
        return "Unable To Retreive Error code";
    const AnsiString text = error.description ? WideToText(error.description) : AnsiString();
    if (error.description) SysFreeString(error.description);
    return text;
}
