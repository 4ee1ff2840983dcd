#pragma once
// What the main frame knows of a view: it hands every command it does not handle
// itself to the active view through this interface, so that the frame's command
// switch does not grow with each view. Views get the engine's notifications as
// window messages (platform/qt/QtWindow.h), not through this interface.

namespace orlim {

class EditorView {
public:
    virtual ~EditorView() = default;

    // Carries out the command; false when the view has none of that number.
    virtual bool handleCommand(int id) = 0;
};

} // namespace orlim
