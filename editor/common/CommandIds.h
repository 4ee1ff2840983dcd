#pragma once
// The numbers of the editor's commands, resources and controls. Every menu entry,
// tool-bar button and shortcut carries its command number as its action's data.

namespace orlim::command {

// File
inline constexpr int kNew = 57600;
inline constexpr int kOpen = 57601;
inline constexpr int kSave = 57603;
inline constexpr int kSaveAs = 57604;
inline constexpr int kSaveWave = 32877;
inline constexpr int kExportMidi = 32886;
inline constexpr int kExportMusicXml = 32887;
inline constexpr int kRecentFile1 = 57616; // to 57619
inline constexpr int kExit = 57665;
// Edit
inline constexpr int kCut = 57635;
inline constexpr int kCopy = 57634;
inline constexpr int kPaste = 57637;
inline constexpr int kDelete = 57632;
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
inline constexpr int kNextPane = 57680;
inline constexpr int kPreviousPane = 57681;
inline constexpr int kDuradInformation = 32878;
// View
inline constexpr int kMainToolBar = 32881;
inline constexpr int kPlayBar = 32880;
inline constexpr int kStatusBar = 59393;
inline constexpr int kToggleStaff = 32796;
inline constexpr int kToggleSound = 32797;
inline constexpr int kToggleStudio = 32823;
inline constexpr int kShowStaff = 32882;
inline constexpr int kShowSound = 32883;
inline constexpr int kShowStudio = 32884;
// Play
inline constexpr int kPlay = 32848;
inline constexpr int kRewind = 32852;
inline constexpr int kForward = 32853;
inline constexpr int kStop = 1120;
inline constexpr int kToStart = 32855;
// Option
inline constexpr int kRegisterPlugins = 32809;
inline constexpr int kPlayer = 32854;
inline constexpr int kSetMidiPreset = 32879;
// Window
inline constexpr int kCascade = 57650;
inline constexpr int kTile = 57651;
inline constexpr int kArrangeIcons = 57649;
// Help
inline constexpr int kHelpContents = 32885;
inline constexpr int kAbout = 57664;
// The staff view's zoom strips: staff step, track height, horizontal scale.
inline constexpr int kStaffStepUp = 32787;
inline constexpr int kStaffStepDown = 32788;
inline constexpr int kTrackHeightUp = 32789;
inline constexpr int kTrackHeightDown = 32790;
inline constexpr int kScaleUp = 32792;
inline constexpr int kScaleDown = 32793;
inline constexpr int kZoomReset = 32794;
// The staff frame's "Staff Tools": tools, operations, note durations, grid, following.
inline constexpr int kAddTrack = 32830;
inline constexpr int kInsertNoteTool = 32826;
inline constexpr int kInsertClefTool = 32824;
inline constexpr int kSetBeatTool = 32825;
inline constexpr int kSelectTool = 32858;
inline constexpr int kMoveOperation = 32822;
inline constexpr int kDeleteOperation = 32866;
inline constexpr int kSharpOperation = 32778;
inline constexpr int kFlatOperation = 32779;
inline constexpr int kDotOperation = 32780;
inline constexpr int kWholeNote = 32771; // to 32777, the 64th note
inline constexpr int kSixtyFourthNote = 32777;
inline constexpr int kResolution4 = 32868; // the studio and sound views only
inline constexpr int kResolution8 = 32834;
inline constexpr int kResolution16 = 32835;
inline constexpr int kResolution32 = 32836;
inline constexpr int kResolution64 = 32785;
inline constexpr int kResolution128 = 32831;
inline constexpr int kSynchronize = 32832;
// The sound frame's horizontal scale buttons.
inline constexpr int kSoundScaleUp = 32800;
inline constexpr int kSoundScaleDown = 32801;

inline constexpr int kRecentFileCount = 4;

} // namespace orlim::command

namespace orlim::resource {

inline constexpr int kMainFrame = 128;    // menu, tool bar, accelerators, icon, title
inline constexpr int kChildMenu = 129;
inline constexpr int kStaffFrame = 130;
inline constexpr int kSoundFrame = 304;
inline constexpr int kStudioFrame = 129;
inline constexpr int kPlayBar = 283;
inline constexpr int kAboutDialog = 100;
inline constexpr int kLevelIcon = 335;
inline constexpr int kLevelSlider = 96666;
inline constexpr int kTextPromptDialog = 300;
inline constexpr int kTextPromptStatic = 1020;
inline constexpr int kTextPromptEdit = 1018;
inline constexpr int kClefDialog = 301;
inline constexpr int kBeatDialog = 302;
inline constexpr int kSoundToolBar = 208;
inline constexpr int kStudioToolBar = 215;
inline constexpr int kRangeDialog = 341;
inline constexpr int kRangeHandleIcon = 342;
inline constexpr int kDuradInfoDialog = 346;
inline constexpr int kDuradInfoName = 1056;
inline constexpr int kDuradInfoAuthor = 1057;
inline constexpr int kDuradInfoExecutant = 1058;
inline constexpr int kDuradInfoCopyright = 1059;
inline constexpr int kDuradInfoComment = 1060;
// Child controls of the staff and studio views.
inline constexpr int kHorizontalScrollBar = 10;
inline constexpr int kVerticalScrollBar = 11;
// Status bar panes.
inline constexpr int kMessagePane = 0;
inline constexpr int kPositionPane = 59142;
inline constexpr int kCapsPane = 59137;
inline constexpr int kNumPane = 59138;
inline constexpr int kScrollPane = 59139;

} // namespace orlim::resource
