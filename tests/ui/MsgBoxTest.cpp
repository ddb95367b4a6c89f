/*
 * Checks ShowMessageBox along two paths: answered by a living TPresetMessageBox, and shown as a
 * real QMessageBox. The preset test reads back what each object recorded. The Qt test runs once
 * per data row, and its timer callback copies the box's properties into locals that are compared
 * after the call returns.
 */
#include "MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TMsgBoxTest : public QObject {
    Q_OBJECT

private slots:
    void PresetBoxAnswersAndRecordsWhileItLives();
    void QtBoxShowsTextCaptionAndIcon_data();
    void QtBoxShowsTextCaptionAndIcon();
};

void TMsgBoxTest::PresetBoxAnswersAndRecordsWhileItLives() {
    TPresetMessageBox outer(idOk);
    {
        // While both presets live the inner one answers, so "first" must not reach outer; outer's
        // later count of 1 proves it.
        TPresetMessageBox inner(7);
        QCOMPARE(ShowMessageBox("first", "One", mbIconStop), int16_t(7));
        QCOMPARE(inner.Shown.size(), size_t(1));
        QCOMPARE(inner.Shown[0].Text, QString("first"));
        QCOMPARE(inner.Shown[0].Caption, QString("One"));
        QCOMPARE(inner.Shown[0].Flags, mbIconStop);
    }
    QCOMPARE(ShowMessageBox("second", "Two", mbOk), idOk);
    QCOMPARE(outer.Shown.size(), size_t(1));
    QCOMPARE(outer.Shown[0].Text, QString("second"));
}

void TMsgBoxTest::QtBoxShowsTextCaptionAndIcon_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("icon");
    QTest::newRow("ok only") << int(mbOk) << int(QMessageBox::NoIcon);
    QTest::newRow("stop sign") << int(mbIconStop) << int(QMessageBox::Critical);
}

// The box is found and answered from a timer while its modal loop runs.
void TMsgBoxTest::QtBoxShowsTextCaptionAndIcon() {
    QFETCH(int, flags);
    QFETCH(int, icon);
    QWidget window;
    window.show();
    // The box's parent is later expected to be this window, so it must be active before the call.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QString text, caption;
    // NoIcon is 0, so starting at -1 makes the "ok only" row fail if no box was found.
    int shownIcon = -1;
    int buttons = 0;
    bool modal = false;
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        caption = box->windowTitle();
        shownIcon = box->icon();
        buttons = int(box->buttons().size());
        modal = box->windowModality() == Qt::ApplicationModal;
        owner = box->parentWidget();
        // The click ends the modal loop, so everything is read from the box first.
        box->button(QMessageBox::Ok)->click();
    });
    const int16_t answer = ShowMessageBox("File x.txt does not exist", "Open Dialog", flags);

    QCOMPARE(answer, idOk);
    QCOMPARE(text, QString("File x.txt does not exist"));
    QCOMPARE(caption, QString("Open Dialog"));
    QCOMPARE(shownIcon, icon);
    QCOMPARE(buttons, 1);
    QVERIFY(modal);
    QCOMPARE(owner, &window);
    // Activation returns through window system events, hence the retrying compare.
    QTRY_COMPARE(QApplication::activeWindow(), &window);
}

QTEST_MAIN(TMsgBoxTest)
#include "MsgBoxTest.moc"
