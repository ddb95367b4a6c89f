// The program's modal message box. ShowMessageBox goes through a replaceable
// service: the Qt one shows a real box, the preset one that tests install
// answers at once and records what it was asked to show.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Style bits of a message box and the answer it gives.
constexpr uint16_t mbOk = 0;            // an OK button only
constexpr uint16_t mbYesNo = 4;         // Yes and No buttons: a question
constexpr uint16_t mbIconStop = 16;     // the stop-sign icon: what was asked cannot be done
constexpr uint16_t mbIconQuestion = 32; // the question-mark icon
constexpr uint16_t mbIconWarning = 48;  // the warning icon: done, but something looks wrong
constexpr int16_t idOk = 1;
constexpr int16_t idYes = 6;
constexpr int16_t idNo = 7;

class TMessageBoxService {
public:
    virtual ~TMessageBoxService() = default;
    // Shows Text under Caption and returns the identifier of the button pressed.
    virtual int16_t Show(const QString& Text, const QString& Caption, uint16_t Flags) = 0;
};

// A box owned by the active window that blocks every window of the program
// while it is open. It offers the OK button, or Yes and No with mbYesNo (No
// also when the box is closed); the icon bits of Flags choose the icon.
class TQtMessageBox final : public TMessageBoxService {
public:
    int16_t Show(const QString& Text, const QString& Caption, uint16_t Flags) override;
};

// Stands in for the Qt box while it lives: records each box and answers Answer.
class TPresetMessageBox final : public TMessageBoxService {
public:
    struct TShown {
        QString Text;
        QString Caption;
        uint16_t Flags;
    };

    explicit TPresetMessageBox(int16_t Answer = idOk);
    ~TPresetMessageBox() override;
    TPresetMessageBox(const TPresetMessageBox&) = delete;
    TPresetMessageBox& operator=(const TPresetMessageBox&) = delete;

    int16_t Show(const QString& Text, const QString& Caption, uint16_t Flags) override;

    std::vector<TShown> Shown;

private:
    int16_t FAnswer;
    TMessageBoxService* FPrevious;
};

// Shows a modal message box through the current service; returns the button id.
int16_t ShowMessageBox(const QString& Text, const QString& Caption, uint16_t Flags);
