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
#include "editor/views/staff/StaffView.h"
#include "editor/views/studio/StudioView.h"
#include "engine/include/DuradMessages.h"
#include "platform/qt/QtWindow.h"

namespace orlim {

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
    layout->addWidget(view, 1);
    setWidget(content);
}

EditorView* CChildFrame::editorView() const
{
    return dynamic_cast<EditorView*>(view_);
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hideChildFrame(this);
}

void CChildFrame::focusInEvent(QFocusEvent* event)
{
    QMdiSubWindow::focusInEvent(event);
    sendMessage(windowOf(window()), WM_MUS_POSTEXT, 0, 0);
    if (view_)
        view_->setFocus();
}

namespace {

struct ToolButton {
    int id;          // 0: a separator between groups
    const char* label;
    const char* prompt;
};

// The "Staff Tools" in their order; each group between separators checks like radio
// buttons, but for "Add a Track", which only asks for a name.
const ToolButton kStaffTools[] = {
    {command::kAddTrack, "Track+", "Add a Track"},
    {0, nullptr, nullptr},
    {command::kInsertNoteTool, "Note", "Insert the Note"},
    {command::kInsertClefTool, "Clef", "Insert the Clef"},
    {command::kSetBeatTool, "Beat", "Set the Beat"},
    {command::kSelectTool, "Select", "Select a region"},
    {0, nullptr, nullptr},
    {command::kMoveOperation, "Move", "Move the Object"},
    {command::kDeleteOperation, "Delete", "Delete the Object"},
    {command::kSharpOperation, "#", "Sharp the Note"},
    {command::kFlatOperation, "b", "Flat the Note"},
    {command::kDotOperation, ".", "Dot the Note"},
    {0, nullptr, nullptr},
    {32771, "1", "Set inserting note's duration = 1/1"},
    {32772, "2", "Set inserting note's duration = 1/2"},
    {32773, "4", "Set inserting note's duration = 1/4"},
    {32774, "8", "Set inserting note's duration = 1/8"},
    {32775, "16", "Set inserting note's duration = 1/16"},
    {32776, "32", "Set inserting note's duration = 1/32"},
    {32777, "64", "Set inserting note's duration = 1/64"},
    {0, nullptr, nullptr},
    {command::kResolution8, "/8", "Set resolution = 1/8"},
    {command::kResolution16, "/16", "Set resolution = 1/16"},
    {command::kResolution32, "/32", "Set resolution = 1/32"},
    {command::kResolution64, "/64", "Set resolution = 1/64"},
    {command::kResolution128, "/128", "Set resolution = 1/128"},
    {0, nullptr, nullptr},
    {command::kSynchronize, "Sync", "Synchronize with playing"},
};

// The studio's tool bar: the operation, the grid resolution and following playback.
const ToolButton kStudioTools[] = {
    {command::kMoveOperation, "Move", "Move the Object"},
    {command::kDeleteOperation, "Delete", "Delete the Object"},
    {0, nullptr, nullptr},
    {command::kResolution4, "/4", "Set resolution = 1/4"},
    {command::kResolution8, "/8", "Set resolution = 1/8"},
    {command::kResolution16, "/16", "Set resolution = 1/16"},
    {command::kResolution32, "/32", "Set resolution = 1/32"},
    {command::kResolution64, "/64", "Set resolution = 1/64"},
    {command::kResolution128, "/128", "Set resolution = 1/128"},
    {0, nullptr, nullptr},
    {command::kSynchronize, "Sync", "Synchronize with playing"},
};

// A tool bar of text buttons; the buttons of each group check like radio buttons, the
// first group only when `firstGroupChecks`.
QToolBar* makeTools(const char* title, int resourceId, std::span<const ToolButton> buttons, bool firstGroupChecks,
                    const std::function<void(int)>& onCommand)
{
    auto* bar = new QToolBar(title);
    bar->setProperty("resourceId", resourceId);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QActionGroup* group = firstGroupChecks ? new QActionGroup(bar) : nullptr;
    for (const ToolButton& button : buttons) {
        if (button.id == 0) {
            bar->addSeparator();
            group = new QActionGroup(bar);
            continue;
        }
        QAction* action = bar->addAction(button.label);
        action->setData(button.id);
        action->setStatusTip(button.prompt);
        action->setToolTip(button.prompt);
        if (button.id == command::kSynchronize) {
            action->setCheckable(true);
        } else if (group) {
            action->setCheckable(true);
            group->addAction(action);
        }
        QObject::connect(action, &QAction::triggered, bar, [onCommand, id = button.id] { onCommand(id); });
    }
    return bar;
}

QAction* toolActionOf(const QToolBar* bar, int id)
{
    for (QAction* action : bar->actions())
        if (action->data().toInt() == id)
            return action;
    return nullptr;
}

} // namespace

CStaffFrame::CStaffFrame(Durad* music, std::function<void(int)> onCommand)
    : CChildFrame(resource::kStaffFrame, "Staff", new staff::StaffView(music),
                  makeTools("Staff Tools", resource::kStaffFrame, kStaffTools, false, onCommand))
{
    tools_ = findChild<QToolBar*>();
    for (const int id : {command::kInsertNoteTool, 32773, command::kResolution8, command::kMoveOperation})
        toolAction(id)->setChecked(true);
}

QAction* CStaffFrame::toolAction(int id) const
{
    return toolActionOf(tools_, id);
}

std::intptr_t CStaffFrame::onMusMessage(std::uint32_t msg, WParam, LParam)
{
    // A new or opened music starts with the note tool, as the view does.
    if (msg == WM_MUS_LOADED)
        toolAction(command::kInsertNoteTool)->setChecked(true);
    return 0;
}

// The sound view arrives with its editor; until then this frame shows an empty window.

CSoundFrame::CSoundFrame() : CChildFrame(resource::kSoundFrame, "Sound", new QWidget) {}

CStudioFrame::CStudioFrame(Durad* music, std::function<void(int)> onCommand)
    : CChildFrame(resource::kStudioFrame, "Studio", new studio::StudioView(music),
                  makeTools("Studio Tools", resource::kStudioToolBar, kStudioTools, true, onCommand))
{
    tools_ = findChild<QToolBar*>();
    for (const int id : {command::kResolution8, command::kMoveOperation})
        toolAction(id)->setChecked(true);
}

studio::StudioView* CStudioFrame::studioView() const
{
    return static_cast<studio::StudioView*>(view());
}

QAction* CStudioFrame::toolAction(int id) const
{
    return toolActionOf(tools_, id);
}

void hideChildFrame(QMdiSubWindow* child)
{
    if (QMdiArea* area = child->mdiArea()) {
        const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
        const qsizetype index = stack.indexOf(child);
        if (index > 0 && stack[index - 1]->isVisible())
            area->setActiveSubWindow(stack[index - 1]);
    }
    child->hide();
}

EditorView* activeView(QMdiArea* area)
{
    auto* child = dynamic_cast<CChildFrame*>(area ? area->activeSubWindow() : nullptr);
    return child ? child->editorView() : nullptr;
}

void showChildFrame(QMdiSubWindow* child)
{
    child->show();
    if (QMdiArea* area = child->mdiArea())
        area->setActiveSubWindow(child);
    child->raise();
    child->setFocus();
}

} // namespace orlim
