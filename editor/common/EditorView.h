#pragma once
// What the main frame knows of a view: it hands every command it does not handle
// itself to the active view through this interface, so that the frame's command
// switch does not grow with each view, and asks it which of the frame's edit commands
// (Cut, Copy, Paste, Delete) it can carry out now. Views get the engine's
// notifications as window messages (platform/qt/QtWindow.h), not through here.

#include <functional>
#include <utility>

namespace orlim {

class EditorView {
public:
    virtual ~EditorView() = default;

    // Carries out the command; false when the view has none of that number.
    virtual bool handleCommand(int id) = 0;
    // True when the command can be carried out now.
    virtual bool isCommandEnabled(int id) = 0;

    // Called whenever what isCommandEnabled answers may have changed.
    void setCommandStateListener(std::function<void()> listener) { commandStateListener_ = std::move(listener); }

protected:
    void commandStateChanged() const
    {
        if (commandStateListener_)
            commandStateListener_();
    }

private:
    std::function<void()> commandStateListener_;
};

} // namespace orlim
