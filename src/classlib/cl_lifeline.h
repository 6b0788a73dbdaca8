// For objects whose handlers may free them: a menu command, for one, can free the button that
// dropped its menu down while the button's code is still running.
#pragma once

#include <memory>

// Held by the object as a member, so it goes with the object; every component has one
// (TComponent::Watch).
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

    // Runs `code` (an event handler, or code that may run one); false when it freed the
    // holder, which is then not to be touched.
    template <class Code> bool Survives(Code&& code) const {
        const TWatch watch(*this);
        code();
        return !watch.Ended();
    }

    // Sets one of the holder's fields for a scope and gives it its old value back after, unless
    // the holder went.
    template <class T> class TValueGuard {
    public:
        TValueGuard(const TLifeline& lifeline, T& variable, const T& value)
            : watch_(lifeline), variable_(variable), saved_(variable) {
            variable_ = value;
        }
        ~TValueGuard() {
            if (!watch_.Ended()) variable_ = saved_;
        }
        TValueGuard(const TValueGuard&) = delete;
        TValueGuard& operator=(const TValueGuard&) = delete;

    private:
        TWatch watch_;
        T& variable_;
        T saved_;
    };

    // A flag raised for a scope.
    class TFlagGuard : public TValueGuard<bool> {
    public:
        TFlagGuard(const TLifeline& lifeline, bool& flag, bool value = true)
            : TValueGuard<bool>(lifeline, flag, value) {}
    };

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>();
};
