// For objects whose handlers may free them: a menu command, for one, can free the button that
// dropped its menu down while the button's code is still running.
#pragma once

#include <memory>

// Held by the object as a member, so it goes with the object.
class TLifeline {
public:
    TLifeline() = default;
    TLifeline(const TLifeline&) = delete;
    TLifeline& operator=(const TLifeline&) = delete;

    // Taken before a handler runs; tells afterwards whether the holder still exists.
    class TWatch {
    public:
        explicit TWatch(const TLifeline& lifeline) : token_(lifeline.token_) {}
        bool Ended() const { return token_.expired(); }

    private:
        std::weak_ptr<const char> token_;
    };

    // Sets one of the holder's flags for a scope and clears it after, unless the holder went.
    class TFlagGuard {
    public:
        TFlagGuard(const TLifeline& lifeline, bool& flag, bool value = true)
            : watch_(lifeline), flag_(flag) {
            flag_ = value;
        }
        ~TFlagGuard() {
            if (!watch_.Ended()) flag_ = false;
        }
        TFlagGuard(const TFlagGuard&) = delete;
        TFlagGuard& operator=(const TFlagGuard&) = delete;

    private:
        TWatch watch_;
        bool& flag_;
    };

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>();
};
