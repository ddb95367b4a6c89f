#include "SpeedBtn.h"

#include <QToolButton>

// The glyphs live in this library's resources, which a static library must
// register itself; Q_INIT_RESOURCE has to be called outside any namespace.
static void InitButtonResources() {
    Q_INIT_RESOURCE(buttons);
}

QIcon SpeedButtonGlyph(const QString& Name) {
    InitButtonResources(); // registering again is harmless
    QIcon icon;
    icon.addFile(QStringLiteral(":/glyphs/Button%1.png").arg(Name), QSize(), QIcon::Normal);
    icon.addFile(QStringLiteral(":/glyphs/Button%1Disabled.png").arg(Name), QSize(),
                 QIcon::Disabled);
    return icon;
}

QToolButton* NewSpeedButton(QWidget* Parent, const QString& Glyph, const QString& Hint, int Left,
                            int Width) {
    auto* button = new QToolButton(Parent);
    button->setIcon(SpeedButtonGlyph(Glyph));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(Hint);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(Left, 6, Width, 25);
    return button;
}
