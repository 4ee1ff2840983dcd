#pragma once
// The three child frames of the main frame, one per view of the document. They live
// as long as the main frame: closing one only hides it.

#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <initializer_list>

#include "platform/qt/QtWindow.h"

class QToolBar;

struct Durad;

namespace orlim {

class EditorView;
namespace sound {
class SoundView;
}
namespace studio {
class StudioView;
}

class CChildFrame : public QMdiSubWindow {
public:
    // A frame from its resource: the number gives its small icon and is kept as the
    // frame's resourceId. The view fills the frame, under the frame's tool bar when it
    // has one.
    CChildFrame(int resourceId, const QString& title, QWidget* view, QToolBar* tools = nullptr);

    QWidget* view() const { return view_; }
    // The view's commands, or null for a frame without a view yet.
    EditorView* editorView() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // A frame that gains the focus clears the position pane and hands the focus on to
    // its view.
    void focusInEvent(QFocusEvent* event) override;

private:
    QWidget* view_;
};

// A child frame with a tool bar above its view: every button's command goes to
// `onCommand`, which hands it to the frame's view.
class CToolFrame : public CChildFrame {
public:
    CToolFrame(int resourceId, const QString& title, QWidget* view, QToolBar* tools);

    QToolBar* toolBar() const { return tools_; }
    // The tool bar's button of a command, or null.
    QAction* toolAction(int id) const;

protected:
    // Checks the buttons of the frame's initial tools.
    void checkTools(std::initializer_list<int> ids);

private:
    QToolBar* tools_;
};

// The staff frame with its "Staff Tools".
class CStaffFrame final : public CToolFrame {
public:
    CStaffFrame(Durad* music, std::function<void(int)> onCommand);

private:
    std::intptr_t onMusMessage(std::uint32_t msg, WParam wParam, LParam lParam);

    QtWindow window_{this, [this](std::uint32_t m, WParam w, LParam l) { return onMusMessage(m, w, l); }};
};

// The sound frame with its tool bar of operation, resolution, scale and following.
class CSoundFrame final : public CToolFrame {
public:
    CSoundFrame(Durad* music, std::function<void(int)> onCommand);

    sound::SoundView* soundView() const;
};

// The studio frame with its tool bar of operation, resolution and following.
class CStudioFrame final : public CToolFrame {
public:
    CStudioFrame(Durad* music, std::function<void(int)> onCommand);

    studio::StudioView* studioView() const;
};

// Hides a child frame; the window below it in the stacking order gets the focus when
// it is visible.
void hideChildFrame(QMdiSubWindow* child);

// The view of the active child frame, or null.
EditorView* activeView(QMdiArea* area);

// Shows the child frame, gives it the focus and brings it to the top.
void showChildFrame(QMdiSubWindow* child);

} // namespace orlim
