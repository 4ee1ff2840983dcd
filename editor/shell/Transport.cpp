// The playback side of the main frame: the transport commands, the relay of the
// engine's notifications to the views, Save Wave and the auditions of the plug-in
// dialogs.
#include "editor/shell/CMainFrame.h"

#include <QLabel>

#include "editor/shell/CPlayBar.h"
#include "editor/shell/ChildFrames.h"
#include "editor/views/studio/StudioView.h"
#include "editor/shell/EditorSettings.h"
#include "engine/include/DuradMessages.h"

namespace orlim {
namespace {

constexpr const char* kSaveWaveFilter = "Wave Form File(*.wav)|*.wav|All File(*.*)|*.*||";

// Messages above this one that the frame does not handle itself go to the views.
constexpr std::uint32_t kLastWindowsMessage = 1324;

} // namespace

bool CMainFrame::isMusicPlaying() const
{
    // The engine's status is reduced to a bool: any non-zero value counts as playing.
    return musIsPlaying() != 0;
}

std::intptr_t CMainFrame::onMusMessage(std::uint32_t msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case WM_MUS_POSTEXT:
        // lParam is a UTF-8 string pointer, or 0 to empty the pane, as the child frames send on
        // focus.
        positionPane_->setText(lParam ? QString::fromUtf8(reinterpret_cast<const char*>(lParam))
                                      : QString());
        return 0;
    case WM_MUS_ERROR:
        messagePane_->setText(lParam ? QString::fromUtf8(reinterpret_cast<const char*>(lParam))
                                     : QString());
        return 0;
    case WM_MUS_GETMBT: {
        // The caller's MBT is filled in place, starting from its own measureStart; a null pointer
        // is ignored.
        auto* mbt = reinterpret_cast<MBT*>(lParam);
        if (mbt)
            musGetMBT(music_, static_cast<std::uint32_t>(mbt->measureStart), mbt);
        return 0;
    }
    case WM_MUS_PREVIEWWND:
        // The stored window receives the notifications of the next effect audition.
        effectAuditionWindow_ = reinterpret_cast<WindowHandle>(lParam);
        return 0;
    case WM_MUS_PREVIEWSOURCE:
        // The result of the audition, 0 or -1, goes back to the dialog as the message's result.
        return previewSource(static_cast<int>(wParam), reinterpret_cast<const SourceEntry*>(lParam));
    case WM_MUS_PREVIEWEFFECT:
        return previewEffect(static_cast<int>(wParam), reinterpret_cast<const EffectEntry*>(lParam));
    case WM_MUS_STOPPREVIEW:
        // Playback is ended before the audition music is cleared, because the render thread may
        // still be reading it.
        musEndPlay();
        musClear(audition_);
        return 0;
    default:
        // Messages at or below this bound that no case handles are dropped, with 0 returned.
        if (msg > kLastWindowsMessage)
            relay(msg, wParam, lParam);
        return 0;
    }
}

// Playback reports milliseconds, the views place positions as measure + 1 and tick;
// every view gets (measure, tick position).
void CMainFrame::relay(std::uint32_t msg, WParam wParam, LParam lParam)
{
    // After a load, the play position is reset before the views hear of it.
    if (msg == WM_MUS_LOADED)
        playPosition_ = 0;
    if (msg == WM_MUS_POSITION) {
        if (wParam == 0) {
            // A wParam of 0 marks a time in milliseconds, which is turned into a tick position and
            // its measure index.
            const std::uint32_t position = musTimeToPos(music_, static_cast<std::uint32_t>(lParam));
            wParam = static_cast<WParam>(musGetMeasureIndex(music_, position));
            lParam = static_cast<LParam>(position);
        } else {
            // A non-zero wParam is one above the measure; for example, 3 becomes measure 2.
            wParam -= 1;
        }
    }
    if (msg == WM_MUS_PLAYEND)
        playBar_->setPlayPressed(false);
    sendToDescendants(this, msg, wParam, lParam);
    // The undo commands are updated only after every view has handled the change.
    if (msg == WM_MUS_CHANGED || msg == WM_MUS_LOADED)
        updateUndoCommands();
    if (msg == WM_MUS_POSITION)
        playPosition_ = static_cast<std::uint32_t>(lParam);
}

// The flags are rebuilt from the settings before each play, so changes take effect without a
// restart.
void CMainFrame::rebuildRequestFlags()
{
    requestFlags_ = 0;
    if (editorSettings().getInt("Player", "StopOnError", 0) != 0)
        requestFlags_ |= kPlayStopOnError;
    if (editorSettings().getInt("Player", "DisableEffect", 0) != 0)
        requestFlags_ |= kPlayDisableEffect;
}

void CMainFrame::fillFormat(const char* rateEntry, int rateFallback)
{
    playRequest_.format = playerWaveFormat(rateEntry, rateFallback);
}

void CMainFrame::play()
{
    // A pressed Play button or a running engine blocks a second start.
    if (playBar_->isPlayPressed() || isMusicPlaying())
        return;
    rebuildRequestFlags();
    // The request lives in the frame and is reset each time, so no field from an earlier render or
    // audition carries over.
    playRequest_ = PlayRequest{};
    playRequest_.notifyWindow = window();
    playRequest_.music = music_;
    playRequest_.muteMask = studioMuteMask();
    playRequest_.start = playPosition_;
    playRequest_.end = musGetDuradLength(music_);
    fillFormat("PLAYRATE", 22050);
    playRequest_.flags = requestFlags_;
    // The Play button shows pressed only once the engine accepts the request.
    if (musPlay(&playRequest_))
        playBar_->setPlayPressed(true);
}

// The studio view's mute and solo for the tracks the music has now, whether or not the
// studio frame is shown.
const std::uint8_t* CMainFrame::studioMuteMask()
{
    // Null when the studio child is not a CStudioFrame, and the request then carries no mask.
    auto* studio = dynamic_cast<CStudioFrame*>(studioChild_);
    if (!studio)
        return nullptr;
    // The mask is copied into a member so the returned pointer stays valid after this call, until
    // the next copy.
    muteMask_ = studio->studioView()->muteMask();
    return muteMask_.data();
}

void CMainFrame::movePosition(int measure, std::uint32_t position)
{
    playPosition_ = position;
    sendToDescendants(this, WM_MUS_POSITION, static_cast<WParam>(measure),
                      static_cast<LParam>(position));
}

void CMainFrame::rewind()
{
    musEndPlay();
    // For example, a position in measure 3 moves to the start of measure 2. A result of 0 or less
    // goes to the very start, (0, 0).
    const int measure = musGetMeasureIndex(music_, playPosition_) - 1;
    if (measure > 0)
        movePosition(measure, musGetMeasurePos(music_, measure));
    else
        movePosition(0, 0);
}

void CMainFrame::forward()
{
    musEndPlay();
    // No upper bound is checked: the engine is asked for the position of the next measure even at
    // the end.
    const int measure = musGetMeasureIndex(music_, playPosition_) + 1;
    movePosition(measure, musGetMeasurePos(music_, measure));
}

void CMainFrame::toStart()
{
    musEndPlay();
    // The measure index of tick 0 is the engine's, not assumed to be 0.
    movePosition(musGetMeasureIndex(music_, 0), 0);
}

void CMainFrame::saveWave()
{
    // Rendering a file is refused while the music plays.
    if (refusedWhilePlaying())
        return;
    const auto path = askForFile({FileDialogRequest::Kind::Save, kSaveWaveFilter,
                                  defaultFileName(musFileName(music_), ".wav"), "wav"});
    if (!path)
        return;
    playRequest_ = PlayRequest{};
    playRequest_.notifyWindow = window();
    playRequest_.music = music_;
    // No mute mask and flags of 0 mean every track is written, and the StopOnError and
    // DisableEffect settings are not applied.
    playRequest_.muteMask = nullptr;
    playRequest_.start = 0;
    playRequest_.end = musGetDuradLength(music_);
    fillFormat("SAVERATE", 22050);
    playRequest_.flags = 0;
    musSaveWave(path->c_str(), &playRequest_);
}

// An audition plays one track of the document, with the entry put in, from the
// audition music. It is refused while anything plays, since the render thread may
// still read the audition music that it would clear.
std::intptr_t CMainFrame::previewSource(int track, const SourceEntry* entry)
{
    if (!entry || playBar_->isPlayPressed() || isMusicPlaying())
        return -1;
    musClear(audition_);
    // Only the chosen track is copied, as track 0 of the audition music.
    if (!musCopyTrack(music_, track, audition_, 0))
        return -1;
    const std::uint32_t start = entry->start;
    // The scan stops at the first source that starts at or after the entry, so it relies on
    // sources being listed by start. One starting exactly there is deleted so the entry replaces
    // it.
    for (int i = 0; const SourceEntry* source = musGetSource(audition_, 0, i); ++i) {
        if (source->start >= start) {
            if (source->start == start)
                musDeleteSource(audition_, 0, i);
            break;
        }
    }
    // A record the engine refuses would leave the audition playing some other sound.
    if (!musInsertSource(audition_, 0, entry))
        return -1;
    const SourceEntry* next = nullptr;
    // The audition runs from the entry to the next source's start; if there is no next source, it
    // runs to the end of the audition music.
    for (int i = 0; const SourceEntry* source = musGetSource(audition_, 0, i); ++i) {
        if (source->start > start) {
            next = source;
            break;
        }
    }
    rebuildRequestFlags();
    playRequest_ = PlayRequest{};
    // A null notify window means the audition sends no notifications.
    playRequest_.notifyWindow = nullptr;
    playRequest_.music = audition_;
    playRequest_.muteMask = nullptr;
    playRequest_.start = start;
    playRequest_.end = next ? next->start : musGetDuradLength(audition_);
    fillFormat("PLAYRATE", 22050);
    playRequest_.flags = requestFlags_;
    return musPlay(&playRequest_) ? 0 : -1;
}

std::intptr_t CMainFrame::previewEffect(int track, const EffectEntry* entry)
{
    if (!entry || playBar_->isPlayPressed() || isMusicPlaying())
        return -1;
    musClear(audition_);
    if (!musCopyTrack(music_, track, audition_, 0))
        return -1;
    if (!musInsertEffect(audition_, 0, entry))
        return -1;
    rebuildRequestFlags();
    playRequest_ = PlayRequest{};
    playRequest_.notifyWindow = effectAuditionWindow_;
    playRequest_.music = audition_;
    playRequest_.muteMask = nullptr;
    playRequest_.start = entry->start;
    // Only the effect's span plays; for example, start 480 and 960 ticks play from 480 to 1440.
    playRequest_.end = entry->start + entry->ticks;
    fillFormat("PLAYRATE", 22050);
    // The flags follow the settings, unlike Save Wave's 0.
    playRequest_.flags = requestFlags_;
    return musPlay(&playRequest_) ? 0 : -1;
}

} // namespace orlim
