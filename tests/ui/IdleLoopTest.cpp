// The platform layer: the idle event and the top-level error handler.
#include "IdleLoop.h"
#include "Application.h"
#include "Common.h"
#include "ErrorBox.h"

#include <QTest>
#include <QWidget>

namespace {

// A widget whose key handler fails the way an engine error does.
class TFailingWidget : public QWidget {
protected:
    void keyPressEvent(QKeyEvent*) override { throw TQuorvanError("Error - in a key handler"); }
};

} // namespace

class TIdleLoopTest : public QObject {
    Q_OBJECT

private:
    std::vector<std::string> Errors;

private slots:
    void init() {
        Errors.clear();
        SetErrorBoxHook([this](const std::string& message) { Errors.push_back(message); });
    }
    void cleanup() { SetErrorBoxHook(nullptr); }

    void calledAgainUntilDoneThenOnlyAfterInput() {
        int calls = 0;
        int busyCalls = 3;
        TIdleLoop idle([&](bool& done) { ++calls, done = --busyCalls < 0; }, [] { return 0; });
        QTRY_COMPARE(calls, 4);
        QTRY_VERIFY(!idle.Waiting());
        QTest::qWait(30);
        QCOMPARE(calls, 4);

        QWidget widget;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        const int before = calls;
        QTest::keyClick(&widget, Qt::Key_A);
        QTRY_VERIFY(calls > before);
        QTRY_VERIFY(!idle.Waiting());
        const int afterInput = calls;
        idle.Wake();
        QTRY_COMPARE(calls, afterInput + 1);
    }

    void waitHintLetsTheLoopSleep() {
        int calls = 0;
        TIdleLoop idle([&](bool& done) { ++calls, done = false; }, [] { return 250; });
        QTRY_COMPARE(calls, 1);
        QVERIFY(idle.Waiting());
        QCOMPARE(idle.WaitInterval(), 250);
        idle.Wake();
        QCOMPARE(idle.WaitInterval(), 0);
    }

    void errorInTheHandlerIsShownAndTheLoopGoesOn() {
        int calls = 0;
        int nestedCalls = 0;
        bool inBox = false;
        TIdleLoop* loop = nullptr;
        SetErrorBoxHook([&](const std::string& message) {
            Errors.push_back(message);
            // A message box runs a nested loop; input there must not re-enter.
            inBox = true;
            loop->Wake();
            QTest::qWait(20);
            inBox = false;
        });
        TIdleLoop idle(
            [&](bool& done) {
                nestedCalls += inBox;
                done = ++calls >= 3;
                if (calls == 1)
                    throw TQuorvanError("Error - TInfiniteLifeField.InsertIndexAtMassLines: "
                                        "Lines limit is out.");
            },
            [] { return 0; });
        loop = &idle;
        QTRY_COMPARE(calls, 3);
        QCOMPARE(nestedCalls, 0);
        QCOMPARE(Errors, std::vector<std::string>{
                             "Error - TInfiniteLifeField.InsertIndexAtMassLines: Lines limit is "
                             "out."});
    }

    void errorInAnEventHandlerIsShownAndTheProgramGoesOn() {
        TFailingWidget widget;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::keyClick(&widget, Qt::Key_A);
        QTest::keyClick(&widget, Qt::Key_B);
        QCOMPARE(Errors, (std::vector<std::string>{"Error - in a key handler",
                                                   "Error - in a key handler"}));
        QVERIFY(widget.isVisible());
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TIdleLoopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "IdleLoopTest.moc"
