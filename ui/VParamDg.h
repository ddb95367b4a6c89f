// The options that steer a run (show every N-th generation, the delay between
// displays, the stop generation) and the view of an opened pattern, the object
// that owns them, and the Options dialog that edits them. Read by the run
// control, the toolbar and the open commands.
#pragma once

#include <QDialog>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TRadioGroup;

// The largest stop generation: 9223372036854775807.
inline constexpr int64_t MaxStopGeneration = std::numeric_limits<int64_t>::max();

// The Show choice "As fast as possible": each display follows as many
// generations as about one screen refresh (16 ms) of computing gives.
inline constexpr int32_t ShowAsFastAsPossible = 8;

class TViewOptions {
public:
    int16_t DelayIndex = 0; // row of the delay table, 0 .. 3
    int32_t DelayTime = 0;  // milliseconds; always DelayOfIndex(DelayIndex)
    int32_t ShowEvery = 1;  // generations computed per display, 1 .. 7, or ShowAsFastAsPossible
    // A run stops here when it is above the generation; as wide as the
    // generation counter, so that Step works at every generation.
    int64_t StopGeneration = 0;
    // "Fit the pattern after opening": a pattern opened that is larger than
    // the view at its zoom is fitted to it, as Fit Pattern does.
    bool FitAfterOpen = true;
    // "Stop when the pattern settles": a run stops once it repeats, as
    // quorvan-cli --until-stable finds it, and says where.
    bool StopWhenSettled = false;

    // Milliseconds of delay table row Index: 0, 200, 500, 1000; 0 for any other.
    static int32_t DelayOfIndex(int16_t Index);
    // The value of Text when it is a number from 0 to MaxStopGeneration
    // (decimal, or "$" and hexadecimal digits, after blanks and an optional
    // sign); else -1.
    static int64_t StrToStopGeneration(const std::string& Text);
};

// Owns the one options object of the program, reached through ViewOptions.
class TMainData {
public:
    TMainData();
    ~TMainData();
    TMainData(const TMainData&) = delete;
    TMainData& operator=(const TMainData&) = delete;
};

extern TViewOptions* ViewOptions;
extern TMainData* MainData;

// What the toolbar's stop-generation edit does with the options; the main
// window's handlers call these and show the text they return.

// The decimal text of a stop generation, with no blanks.
std::string StopGenerationText(int64_t Value);
// The edit's text changed: an empty text means 0, a text that is no number from
// 0 to MaxStopGeneration (pasted, or too large) means MaxStopGeneration.
void SetStopGenerationFromText(TViewOptions& Options, const std::string& Text);
// The up and down buttons: one more or one less, within 0 .. MaxStopGeneration. The
// result is the new text, or nothing when the value stays.
std::optional<std::string> StopGenerationUp(TViewOptions& Options);
std::optional<std::string> StopGenerationDown(TViewOptions& Options);
// Both stop-generation edits let only digits and control characters be typed.
bool IsStopGenerationKey(char16_t Key);

// The modal Options dialog; it lives only while ExecuteOptionsDialog runs.
class TViewParamsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TViewParamsDlg(QWidget* Parent = nullptr);

    // Keeps the dialog open while OK is pressed with an invalid stop generation.
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void EditStopGenerationKeyPress(QObject* Sender, char16_t& Key);

    TRadioGroup* RadioGroupShow;
    TRadioGroup* RadioGroupDelay;
    QGroupBox* PanelStopGeneration;
    QLineEdit* EditStopGeneration;
    QCheckBox* CheckBoxFitAfterOpen;
    QCheckBox* CheckBoxStopWhenSettled;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void done(int Result) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    int FModalResult = Rejected;
};

// Shows Options in the dialog and takes the values back when it ends with OK.
void ExecuteOptionsDialog(TViewOptions& Options, QWidget* Parent = nullptr);
