// A shell dialog run modally over the test folder, driven step by step, with the form it shows.
#pragma once

#include <functional>
#include <vector>

#include "modal_script.h"
#include "shell_fixture.h"

// `Created` is the class made for each test; a test may put another `Dialog` in its place.
template <class Dialog, class Form, class Created = Dialog>
class ShellFormDialogTest : public ShellTreeTest {
protected:
    void SetUp() override {
        ShellTreeTest::SetUp();
        dialog = new Created(nullptr);
        dialog->OnFormShow = [this](TObject* sender) { form = static_cast<Form*>(sender); };
    }
    void TearDown() override {
        dialog->Free();
        Application->ProcessMessages();
        ShellTreeTest::TearDown();
    }
    bool Run(std::vector<std::function<bool()>> steps) {
        ModalScript script(std::move(steps));
        const bool confirmed = dialog->Execute();
        EXPECT_TRUE(script.Finished());
        return confirmed;
    }
    std::function<bool()> Press(TModalResult result) {
        return [this, result] {
            form->SetModalResult(result);
            return true;
        };
    }

    Dialog* dialog = nullptr;
    Form* form = nullptr;
};
