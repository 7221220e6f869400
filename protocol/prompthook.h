#pragma once

#include <QString>

#include <functional>

// A question or notice for the user that code without widgets needs to ask. The application
// installs a hook that shows a message box; tests install one that answers at once.
struct PromptRequest
{
    enum Kind { Information, Question, Warning, Critical };

    Kind kind = Information;
    QString title;
    QString text;
    QString informativeText;
};

// Returns true when the user accepted (Ok or Yes).
using PromptHook = std::function<bool(const PromptRequest &)>;
