/*
 * Hosts each view of the document in a sub-window of the main frame's MDI area, alone or under a
 * tool bar of text buttons. CChildFrame places the view and its optional bar, and hides the frame
 * on close instead of destroying it. makeTools builds each bar from static button tables, and
 * every button sends its command id to the callback the frame was given. The staff, sound and
 * studio frames each choose their button groups and check their starting tools after the bar
 * exists. The free functions show, hide and query frames through the MDI area's active window and
 * stacking order.
 */
#include "editor/shell/ChildFrames.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QMdiArea>
#include <QToolBar>
#include <QVBoxLayout>

#include <span>

#include "editor/common/CommandIds.h"
#include "editor/common/EditorView.h"
#include "editor/shell/ResourceImages.h"
#include "editor/views/sound/SoundView.h"
#include "editor/views/staff/StaffView.h"
#include "editor/views/studio/StudioView.h"
#include "engine/include/DuradMessages.h"
#include "platform/qt/QtWindow.h"

namespace orlim {

// The id is kept as a Qt property and picks the window icon. Without a bar the view is the frame's
// widget; with one, both are stacked in a margin-less container.
CChildFrame::CChildFrame(int resourceId, const QString& title, QWidget* view, QToolBar* tools) : view_(view)
{
    setProperty("resourceId", resourceId);
    setWindowTitle(title);
    setWindowIcon(resourceIcon(resourceId));
    if (!tools) {
        setWidget(view);
        return;
    }
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    // The stretch of 1 gives the view all the height the bar does not take.
    layout->addWidget(view, 1);
    setWidget(content);
}

EditorView* CChildFrame::editorView() const
{
    // Null when the view is null or is not an EditorView.
    return dynamic_cast<EditorView*>(view_);
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from closing the sub-window, so the frame and its view survive
    // and only hide.
    event->ignore();
    hideChildFrame(this);
}

void CChildFrame::focusInEvent(QFocusEvent* event)
{
    QMdiSubWindow::focusInEvent(event);
    // A zero lParam makes the main frame's WM_MUS_POSTEXT handler empty the position pane.
    sendMessage(windowOf(window()), WM_MUS_POSTEXT, 0, 0);
    if (view_)
        view_->setFocus();
}

namespace {

// How a tool button shows its state: checked alone in its group, checked and
// unchecked by itself, or not at all.
enum class Check { Group, Toggle, None };

// One button: `id` is stored as the action's data and passed to the callback, and a null `prompt`
// leaves the button without status and tool tips.
struct ToolButton {
    int id;
    const char* label;
    const char* prompt;
    Check check = Check::Group;
};

// The groups of buttons the tool bars are made of, separated on the bar.
using ToolGroup = std::span<const ToolButton>;

const ToolButton kAddTrack[] = {{command::kAddTrack, "Track+", "Add a Track", Check::None}};

const ToolButton kStaffEditTools[] = {
    {command::kInsertNoteTool, "Note", "Insert the Note"},
    {command::kInsertClefTool, "Clef", "Insert the Clef"},
    {command::kSetBeatTool, "Beat", "Set the Beat"},
    {command::kSelectTool, "Select", "Select a region"},
};

const ToolButton kStaffOperations[] = {
    {command::kMoveOperation, "Move", "Move the Object"},
    {command::kDeleteOperation, "Delete", "Delete the Object"},
    {command::kSharpOperation, "#", "Sharp the Note"},
    {command::kFlatOperation, "b", "Flat the Note"},
    {command::kDotOperation, ".", "Dot the Note"},
};

// The duration buttons use bare ids; 32773, the "4" button, is the one the staff frame checks at
// start.
const ToolButton kNoteDurations[] = {
    {32771, "1", "Set inserting note's duration = 1/1"},
    {32772, "2", "Set inserting note's duration = 1/2"},
    {32773, "4", "Set inserting note's duration = 1/4"},
    {32774, "8", "Set inserting note's duration = 1/8"},
    {32775, "16", "Set inserting note's duration = 1/16"},
    {32776, "32", "Set inserting note's duration = 1/32"},
    {32777, "64", "Set inserting note's duration = 1/64"},
};

const ToolButton kOperations[] = {
    {command::kMoveOperation, "Move", "Move the Object"},
    {command::kDeleteOperation, "Delete", "Delete the Object"},
};

// The staff's grid starts at 1/8; the sound and studio views' at 1/4.
const ToolButton kResolutions[] = {
    {command::kResolution4, "/4", "Set resolution = 1/4"},
    {command::kResolution8, "/8", "Set resolution = 1/8"},
    {command::kResolution16, "/16", "Set resolution = 1/16"},
    {command::kResolution32, "/32", "Set resolution = 1/32"},
    {command::kResolution64, "/64", "Set resolution = 1/64"},
    {command::kResolution128, "/128", "Set resolution = 1/128"},
};

// The scale buttons have no tips and are not checkable, so they act once per click.
const ToolButton kSoundScale[] = {
    {command::kSoundScaleUp, "+", nullptr, Check::None},
    {command::kSoundScaleDown, "-", nullptr, Check::None},
};

// Sync checks and unchecks itself, outside any exclusive group.
const ToolButton kFollowPlayback[] = {{command::kSynchronize, "Sync", "Synchronize with playing", Check::Toggle}};

// A tool bar of text buttons whose commands go to `onCommand`.
QToolBar* makeTools(const char* title, int resourceId, std::initializer_list<ToolGroup> groups,
                    const std::function<void(int)>& onCommand)
{
    auto* bar = new QToolBar(title);
    bar->setProperty("resourceId", resourceId);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ToolGroup& buttons : groups) {
        // A separator goes in front of every group but the first, since the bar is still empty
        // then.
        if (!bar->actions().isEmpty())
            bar->addSeparator();
        // Each group gets its own QActionGroup, which is exclusive by default, so checking one
        // Group button unchecks the others of that group only.
        auto* group = new QActionGroup(bar);
        for (const ToolButton& button : buttons) {
            QAction* action = bar->addAction(button.label);
            action->setData(button.id);
            if (button.prompt) {
                action->setStatusTip(button.prompt);
                action->setToolTip(button.prompt);
            }
            action->setCheckable(button.check != Check::None);
            if (button.check == Check::Group)
                group->addAction(action);
            // The lambda copies the callback and the id. With the bar as context, the connection
            // ends when the bar is destroyed.
            QObject::connect(action, &QAction::triggered, bar, [onCommand, id = button.id] { onCommand(id); });
        }
    }
    return bar;
}

} // namespace

CToolFrame::CToolFrame(int resourceId, const QString& title, QWidget* view, QToolBar* tools)
    : CChildFrame(resourceId, title, view, tools), tools_(tools)
{
}

// A linear search over the bar's actions by stored id; the first match wins.
QAction* CToolFrame::toolAction(int id) const
{
    for (QAction* action : tools_->actions())
        if (action->data().toInt() == id)
            return action;
    return nullptr;
}

// Each id must be a button on this bar, because the result of toolAction is dereferenced without a
// check.
void CToolFrame::checkTools(std::initializer_list<int> ids)
{
    for (const int id : ids)
        toolAction(id)->setChecked(true);
}

// The staff bar takes the resolutions from "/8" on: subspan(1) drops the "/4" entry.
CStaffFrame::CStaffFrame(Durad* music, std::function<void(int)> onCommand)
    : CToolFrame(resource::kStaffFrame, "Staff", new staff::StaffView(music),
                 makeTools("Staff Tools", resource::kStaffFrame,
                           {kAddTrack, kStaffEditTools, kStaffOperations, kNoteDurations,
                            ToolGroup(kResolutions).subspan(1), kFollowPlayback},
                           onCommand))
{
    // The staff frame starts on the note tool, duration "4", resolution 1/8 and Move.
    checkTools({command::kInsertNoteTool, 32773, command::kResolution8, command::kMoveOperation});
}

// The window_ member in the header routes engine messages here. After a load the note tool is
// checked again, which unchecks the other edit tools of its group. Every message returns 0.
std::intptr_t CStaffFrame::onMusMessage(std::uint32_t msg, WParam, LParam)
{
    // A new or opened music starts with the note tool, as the view does.
    if (msg == WM_MUS_LOADED)
        toolAction(command::kInsertNoteTool)->setChecked(true);
    return 0;
}

// The sound bar's resourceId comes from kSoundToolBar, while the frame's icon comes from
// kSoundFrame.
CSoundFrame::CSoundFrame(Durad* music, std::function<void(int)> onCommand)
    : CToolFrame(resource::kSoundFrame, "Sound", new sound::SoundView(music),
                 makeTools("Sound Tools", resource::kSoundToolBar, {kOperations, kResolutions, kSoundScale, kFollowPlayback},
                           onCommand))
{
    checkTools({command::kResolution8, command::kMoveOperation});
}

sound::SoundView* CSoundFrame::soundView() const
{
    // The static cast holds because the constructor always hands a SoundView to the base.
    return static_cast<sound::SoundView*>(view());
}

CStudioFrame::CStudioFrame(Durad* music, std::function<void(int)> onCommand)
    : CToolFrame(resource::kStudioFrame, "Studio", new studio::StudioView(music),
                 makeTools("Studio Tools", resource::kStudioToolBar, {kOperations, kResolutions, kFollowPlayback}, onCommand))
{
    checkTools({command::kResolution8, command::kMoveOperation});
}

studio::StudioView* CStudioFrame::studioView() const
{
    return static_cast<studio::StudioView*>(view());
}

// Windows that are not in an MDI area are only hidden.
void hideChildFrame(QMdiSubWindow* child)
{
    if (QMdiArea* area = child->mdiArea()) {
        const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
        // The list runs from bottom to top, so index - 1 is the window just below. At index 0, or
        // when the frame is missing (-1), no window is activated.
        const qsizetype index = stack.indexOf(child);
        if (index > 0 && stack[index - 1]->isVisible())
            area->setActiveSubWindow(stack[index - 1]);
    }
    child->hide();
}

EditorView* activeView(QMdiArea* area)
{
    // Null is returned for a null area, for no active window, and for a sub-window that is not a
    // CChildFrame.
    auto* child = dynamic_cast<CChildFrame*>(area ? area->activeSubWindow() : nullptr);
    return child ? child->editorView() : nullptr;
}

void showChildFrame(QMdiSubWindow* child)
{
    // The frame is shown first, because a hidden sub-window cannot become the active one.
    child->show();
    if (QMdiArea* area = child->mdiArea())
        area->setActiveSubWindow(child);
    child->raise();
    child->setFocus();
}

} // namespace orlim
