#include "AboutDg.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TAboutDgTest : public QObject {
    Q_OBJECT

private slots:
    void ShowsNameVersionIconQtAndLicense();
    void LaidOutAtTheDesignValues();
    void EnterOrSpaceOnOkCloses_data();
    void EnterOrSpaceOnOkCloses();
};

void TAboutDgTest::ShowsNameVersionIconQtAndLicense() {
    TAboutBoxDlg dialog;
    QCOMPARE(dialog.windowTitle(), QString("About"));
    QCOMPARE(dialog.Label1->text(), QString("Quorvan"));
    QCOMPARE(dialog.Label2->text(), QString("Version " EXPECTED_VERSION));
    QCOMPARE(dialog.AboutProgramIcon->pixmap().size(), QSize(32, 32));
    QCOMPARE(dialog.Label5->text(), QString("Made by the Quorvan developers"));
    QCOMPARE(dialog.Label6->text(), "Uses Qt " + QString::fromLatin1(qVersion()));
    QCOMPARE(dialog.Label7->text(), QString("License: MIT"));
    // No placeholder address, nor any other, since the project has none.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        QVERIFY2(!label->text().contains('@'), qPrintable(label->text()));
        QVERIFY2(!label->text().contains("http"), qPrintable(label->text()));
    }
}

void TAboutDgTest::LaidOutAtTheDesignValues() {
    TAboutBoxDlg dialog;
    QCOMPARE(dialog.size(), QSize(369, 207));
    QCOMPARE(dialog.Bevel1->geometry(), QRect(48, 8, 313, 89));
    QCOMPARE(dialog.AboutProgramIcon->geometry(), QRect(8, 8, 32, 32));
    QCOMPARE(dialog.Label6->pos(), QPoint(56, 112));
    QCOMPARE(dialog.Label7->pos(), QPoint(56, 136));
    QCOMPARE(dialog.OKButton->geometry(), QRect(138, 174, 77, 27));
    for (QLabel* line : {dialog.Label1, dialog.Label2, dialog.Label3, dialog.Label4, dialog.Label5})
        QVERIFY(dialog.Bevel1->geometry().contains(line->geometry()));
    // Every line is wide enough for its text in the dialog's font.
    for (QLabel* line : dialog.findChildren<QLabel*>())
        QVERIFY2(line->fontMetrics().horizontalAdvance(line->text()) <= line->width(),
                 qPrintable(line->text()));
}

void TAboutDgTest::EnterOrSpaceOnOkCloses_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("space") << int(Qt::Key_Space);
}

void TAboutDgTest::EnterOrSpaceOnOkCloses() {
    QFETCH(int, key);
    bool okFocused = false;
    bool closed = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TAboutBoxDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        okFocused = dialog->focusWidget() == dialog->OKButton;
        QTest::keyClick(dialog->OKButton, Qt::Key(key));
        closed = !dialog->isVisible();
        dialog->reject(); // never leave the test waiting
    });
    ExecuteAboutDialog(nullptr);
    QVERIFY(okFocused);
    QVERIFY(closed);
}

QTEST_MAIN(TAboutDgTest)
#include "AboutDgTest.moc"
