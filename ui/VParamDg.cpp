#include "VParamDg.h"

#include "DlgUtil.h"
#include "KeyChar.h"
#include "MsgBox.h"
#include "RadioGrp.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

TViewOptions* ViewOptions = nullptr;
TMainData* MainData = nullptr;

int32_t TViewOptions::DelayOfIndex(int16_t Index) {
    switch (Index) {
    case 1:
        return 200;
    case 2:
        return 500;
    case 3:
        return 1000;
    default:
        return 0;
    }
}

TMainData::TMainData() {
    ViewOptions = new TViewOptions();
}

TMainData::~TMainData() {
    delete ViewOptions;
    ViewOptions = nullptr;
}

namespace {

// The value of digit Character in Base (10 or 16), or -1.
int DigitValue(char Character, int Base) {
    if (Character >= '0' && Character <= '9')
        return Character - '0';
    if (Base == 16 && Character >= 'a' && Character <= 'f')
        return Character - 'a' + 10;
    if (Base == 16 && Character >= 'A' && Character <= 'F')
        return Character - 'A' + 10;
    return -1;
}

} // namespace

int64_t TViewOptions::StrToStopGeneration(const std::string& Text) {
    size_t position = Text.find_first_not_of(' ');
    if (position == std::string::npos)
        return -1;
    bool negative = false;
    if (Text[position] == '+' || Text[position] == '-') {
        negative = Text[position] == '-';
        ++position;
    }
    int base = 10;
    if (position < Text.size() && Text[position] == '$') {
        base = 16;
        ++position;
    }
    if (position == Text.size())
        return -1;
    // Unsigned 64 bits; a digit that would carry beyond them fails the text.
    uint64_t value = 0;
    for (; position < Text.size(); ++position) {
        const int digit = DigitValue(Text[position], base);
        if (digit < 0)
            return -1;
        const auto next = static_cast<uint64_t>(digit);
        if (value > (std::numeric_limits<uint64_t>::max() - next) / static_cast<uint64_t>(base))
            return -1;
        value = value * static_cast<uint64_t>(base) + next;
    }
    // Above MaxStopGeneration a decimal value does not fit and a 64-bit
    // hexadecimal one has its top bit set, which makes it negative; negative
    // values are refused.
    if (value > static_cast<uint64_t>(MaxStopGeneration) || (negative && value != 0))
        return -1;
    return static_cast<int64_t>(value);
}

std::string StopGenerationText(int64_t Value) {
    return std::to_string(Value);
}

void SetStopGenerationFromText(TViewOptions& Options, const std::string& Text) {
    if (Text.empty()) {
        Options.StopGeneration = 0;
        return;
    }
    const int64_t value = TViewOptions::StrToStopGeneration(Text);
    Options.StopGeneration = value >= 0 ? value : MaxStopGeneration;
}

std::optional<std::string> StopGenerationUp(TViewOptions& Options) {
    if (Options.StopGeneration >= MaxStopGeneration)
        return std::nullopt;
    ++Options.StopGeneration;
    return StopGenerationText(Options.StopGeneration);
}

std::optional<std::string> StopGenerationDown(TViewOptions& Options) {
    if (Options.StopGeneration <= 0)
        return std::nullopt;
    --Options.StopGeneration;
    return StopGenerationText(Options.StopGeneration);
}

bool IsStopGenerationKey(char16_t Key) {
    return Key < 32 || (Key >= u'0' && Key <= u'9');
}

TViewParamsDlg::TViewParamsDlg(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Options"));
    setFont(BoldDialogFont());
    setFixedSize(297, 283);

    RadioGroupShow = new TRadioGroup(
        QStringLiteral("&Show"),
        {QStringLiteral("Every generation"), QStringLiteral("Every 2nd generation"),
         QStringLiteral("Every 3rd generation"), QStringLiteral("Every 4th generation"),
         QStringLiteral("Every 5th generation"), QStringLiteral("Every 6th generation"),
         QStringLiteral("Every 7th generation"), QStringLiteral("As fast as possible")},
        this);
    RadioGroupShow->setGeometry(8, 8, 153, 181);
    RadioGroupDelay = new TRadioGroup(QStringLiteral("&Delay"),
                                      {QStringLiteral("None"), QStringLiteral("0.2 sec"),
                                       QStringLiteral("0.5 sec"), QStringLiteral("1 sec")},
                                      this);
    RadioGroupDelay->setGeometry(168, 8, 121, 105);

    PanelStopGeneration = new QGroupBox(QStringLiteral("S&top at generation"), this);
    PanelStopGeneration->setGeometry(168, 120, 121, 49);
    EditStopGeneration = new QLineEdit(QStringLiteral("0"), PanelStopGeneration);
    EditStopGeneration->setGeometry(8, 21, 105, 20);
    EditStopGeneration->installEventFilter(this);
    // Below both columns, above the buttons.
    CheckBoxFitAfterOpen = new QCheckBox(QStringLiteral("&Fit the pattern after opening"), this);
    CheckBoxFitAfterOpen->setGeometry(8, 196, 281, 20);
    CheckBoxStopWhenSettled = new QCheckBox(QStringLiteral("Stop &when the pattern settles"), this);
    CheckBoxStopWhenSettled->setGeometry(8, 220, 281, 20);

    OKBtn = NewOkButton(this);
    OKBtn->setGeometry(64, 248, 77, 27);
    OKBtn->setDefault(true);
    CancelBtn = NewCancelButton(this);
    CancelBtn->setGeometry(156, 248, 77, 27);
    OKBtn->setFocus();
}

void TViewParamsDlg::FormCloseQuery(QObject*, bool& CanClose) {
    CanClose = true;
    if (FModalResult != Accepted)
        return;
    if (TViewOptions::StrToStopGeneration(EditStopGeneration->text().toStdString()) >= 0)
        return;
    ShowMessageBox(QStringLiteral("Stop at generation value must be a number between 0 and %1")
                       .arg(MaxStopGeneration),
                   QStringLiteral("Options"), mbIconStop);
    EditStopGeneration->setFocus();
    CanClose = false;
}

void TViewParamsDlg::EditStopGenerationKeyPress(QObject*, char16_t& Key) {
    if (!IsStopGenerationKey(Key))
        Key = 0;
}

// Every way of closing passes here, so the close query sees each of them.
void TViewParamsDlg::done(int Result) {
    FModalResult = Result;
    bool canClose = true;
    FormCloseQuery(this, canClose);
    if (canClose)
        QDialog::done(Result);
}

// The stop-generation edit's characters go through its key filter first.
bool TViewParamsDlg::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == EditStopGeneration && Event->type() == QEvent::KeyPress) {
        char16_t key = KeyCharacter(*static_cast<QKeyEvent*>(Event));
        if (key != 0) {
            EditStopGenerationKeyPress(Watched, key);
            if (key == 0)
                return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void ExecuteOptionsDialog(TViewOptions& Options, QWidget* Parent) {
    TViewParamsDlg dialog(Parent); // destroyed on every way out, also by an exception
    dialog.RadioGroupShow->SetItemIndex(Options.ShowEvery - 1);
    dialog.RadioGroupDelay->SetItemIndex(Options.DelayIndex);
    dialog.EditStopGeneration->setText(
        QString::fromStdString(StopGenerationText(Options.StopGeneration)));
    dialog.CheckBoxFitAfterOpen->setChecked(Options.FitAfterOpen);
    dialog.CheckBoxStopWhenSettled->setChecked(Options.StopWhenSettled);
    CentreOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Options.ShowEvery = dialog.RadioGroupShow->ItemIndex() + 1;
    Options.DelayIndex = static_cast<int16_t>(dialog.RadioGroupDelay->ItemIndex());
    Options.DelayTime = TViewOptions::DelayOfIndex(Options.DelayIndex);
    // The close query let OK through only with a valid number.
    Options.StopGeneration =
        TViewOptions::StrToStopGeneration(dialog.EditStopGeneration->text().toStdString());
    Options.FitAfterOpen = dialog.CheckBoxFitAfterOpen->isChecked();
    Options.StopWhenSettled = dialog.CheckBoxStopWhenSettled->isChecked();
}
