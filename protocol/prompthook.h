#pragma once

#include <QString>

#include <functional>

// A question or notice for the user that code without widgets needs to ask. The application
// installs a hook that shows a message box; tests install one that answers at once.
struct PromptRequest
{
    enum Kind { Information, Question, Warning, Critical };
    // The buttons of a question; Ok and Cancel come without a default button.
    enum Buttons { YesNo, OkCancel };
    // The answers of a Yes/No question.
    enum Button { Yes, No };

    Kind kind = Information;
    Buttons buttons = YesNo;
    QString title;
    QString text;
    QString informativeText;
    // The button of a Yes/No question that Enter presses. No unless the question says otherwise.
    Button defaultButton = No;
};

// Returns true when the user accepted (Ok or Yes).
using PromptHook = std::function<bool(const PromptRequest &)>;
