// The engine library's entry points: environments by number, every call guarded so that no
// exception leaves the library.
#include <map>
#include <memory>

#include "EngineEnvironment.h"
#include "InputPages.h"
#include "PePDFEngine.h"

namespace {

using pdfengine::EngineEnvironment;

// Owns each live environment, keyed by the handle that PEPDF_Initialize returned. It is a
// function-local static, so it is built on first use, and erasing an entry destroys that
// environment.
std::map<pepdf::Environment, std::unique_ptr<EngineEnvironment>>& Environments() {
    static std::map<pepdf::Environment, std::unique_ptr<EngineEnvironment>> environments;
    return environments;
}

// Returns null for a handle that was never issued or was already finalised, so the entry points
// below quietly ignore unknown handles.
EngineEnvironment* Find(pepdf::Environment env) {
    auto found = Environments().find(env);
    return found != Environments().end() ? found->second.get() : nullptr;
}

}  // namespace

extern "C" {

pepdf::Environment __stdcall PEPDF_Initialize(int32_t, int32_t, int32_t, int32_t,
                                              pepdf::Callback callback, void* sender) {
    // Handles count up from 1, which leaves 0 free to mean failure. A number is never handed out
    // twice, even after Finalize.
    static pepdf::Environment last = 0;
    try {
        const pepdf::Environment env = ++last;
        // The number is taken before the environment is built, so if construction throws, that
        // number is spent and the caller gets 0.
        Environments()[env] = std::make_unique<EngineEnvironment>(callback, sender);
        return env;
    } catch (...) {
        return 0;
    }
}

void __stdcall PEPDF_Finalize(pepdf::Environment env) {
    try {
        Environments().erase(env);
    } catch (...) {
    }
}

int32_t __stdcall PEPDF_ProcessPDF(void* inputPage, char* buffer, int32_t length, HDC dc,
                                   int32_t resolution) {
    try {
        // Answers only for the page record now inside a callback on this thread; ProcessInputPage
        // returns 0 for any other pointer.
        return pdfengine::ProcessInputPage(inputPage, buffer, length, dc, resolution);
    } catch (...) {
        return 0;
    }
}

void __stdcall PEPDF_SetSProp(pepdf::Environment env, int32_t id, const char* text) {
    try {
        if (EngineEnvironment* e = Find(env)) e->SetString(id, text);
    } catch (...) {
    }
}

void __stdcall PEPDF_SetIProp(pepdf::Environment env, int32_t id, int32_t value) {
    try {
        if (EngineEnvironment* e = Find(env)) e->SetInteger(id, value);
    } catch (...) {
    }
}

int32_t __stdcall PEPDF_Action(pepdf::Environment env, int32_t code, INT_PTR param, void* data) {
    // The lookup sits outside the try so that both catch blocks can report through this
    // environment. An unknown handle answers -1 without any message.
    EngineEnvironment* e = Find(env);
    if (!e) return -1;
    try {
        // Any exception is turned into a message to this environment's caller, and then -1.
        return e->Action(code, param, data);
    } catch (const std::exception& error) {
        e->Message(std::string("Engine failure: ") + error.what());
    } catch (...) {
        e->Message("Engine failure.");
    }
    return -1;
}

void __stdcall PEPDF_InitializePage(pepdf::Environment env, int32_t, pepdf::InitRec* rec) {
    if (EngineEnvironment* e = Find(env)) {
        // A null record is ignored.
        if (rec) e->InitializePage(*rec);
    }
}

void __stdcall _PEPDF_PETEXEC() {}

}  // extern "C"
