#include "editor/shell/ChildFrames.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "editor/common/CommandIds.h"
#include "editor/common/EditorView.h"
#include "editor/shell/ResourceImages.h"
#include "editor/views/staff/StaffView.h"
#include "engine/include/DuradMessages.h"
#include "platform/qt/QtWindow.h"

namespace orlim {

CChildFrame::CChildFrame(int resourceId, const QString& title, QWidget* view)
{
    setProperty("resourceId", resourceId);
    setWindowTitle(title);
    setWindowIcon(resourceIcon(resourceId));
    setWidget(view);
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
    if (widget())
        widget()->setFocus();
}

CStaffFrame::CStaffFrame(Durad* music)
    : CChildFrame(resource::kStaffFrame, "Staff", new staff::StaffView(music))
{
}

// The sound and studio views arrive with their editors; until then these frames show
// an empty window.

CSoundFrame::CSoundFrame() : CChildFrame(resource::kSoundFrame, "Sound", new QWidget) {}

CStudioFrame::CStudioFrame() : CChildFrame(resource::kStudioFrame, "Studio", new QWidget) {}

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
    QMdiSubWindow* child = area ? area->activeSubWindow() : nullptr;
    return child ? dynamic_cast<EditorView*>(child->widget()) : nullptr;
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
