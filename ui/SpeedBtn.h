// The toolbar's speed buttons: a picture and a hint, no text, no keyboard
// focus. Each picture has a normal and a disabled image among the program's
// resources (":/glyphs/Button<Name>.png" and "...Disabled.png").
#pragma once

#include <QIcon>
#include <QString>

class QToolButton;
class QWidget;

// The normal and the disabled picture of glyph Name ("Clear", "Open", "Run",
// "Stop", "Step").
QIcon SpeedButtonGlyph(const QString& Name);

// A speed button at Left, 6 of Parent, Width wide and 25 high.
QToolButton* NewSpeedButton(QWidget* Parent, const QString& Glyph, const QString& Hint, int Left,
                            int Width);
