// The window's run at its limits: a run that would carry cells past the
// board's edge, or whose fields outgrow the memory budget, stops with the
// reason and keeps the last generation that was whole and fitted.
#include "ErrorBox.h"
#include "MainFm.h"
#include "VParamDg.h"
#include "WindowTestSupport.h"

#include <QTest>

#include <set>
#include <utility>

using namespace WindowTest;

namespace {

constexpr int64_t BoardMax = 2147483647;

using TWideCells = std::set<std::pair<int64_t, int64_t>>;

TWideCells AllCells(const TLifeCells& Cells) {
    TWideCells cells;
    Cells.VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
        for (int64_t x = X; x < X + Length; ++x)
            cells.insert({x, Y});
    });
    return cells;
}

TWideCells GliderAt(int64_t Left, int64_t Top) {
    TWideCells cells;
    for (const auto& [x, y] : Glider)
        cells.insert({Left + x, Top + y});
    return cells;
}

} // namespace

class TRunLimitsTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    // The idle loop as the program runs it, errors going to the error box,
    // until the run has ended.
    void RunUntilStopped() {
        for (int call = 0; call < 100000 && Form->FRunning != 0; ++call)
            RunGuarded([this] { IdleOnce(); });
        QCOMPARE(Form->FRunning, uint8_t{0});
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void aRunStopsBeforeCellsLeaveTheBoard_data() {
        QTest::addColumn<int>("showEvery");
        QTest::newRow("every generation") << 1;
        QTest::newRow("every 5th generation") << 5;
        QTest::newRow("as fast as possible") << int{ShowAsFastAsPossible};
    }

    // A glider heading into the bottom right corner: after 72 generations,
    // 18 diagonal steps, its row of three lies on the board's bottom edge,
    // and the next generation would be born beyond it.
    void aRunStopsBeforeCellsLeaveTheBoard() {
        QFETCH(int, showEvery);
        const int64_t corner = BoardMax - 20;
        for (const auto& [x, y] : GliderAt(corner, corner))
            Form->FField->SetCell(x, y, true);
        ViewOptions->ShowEvery = showEvery;
        Form->ViewRun->trigger();
        RunUntilStopped();
        QCOMPARE(Errors.size(), size_t{1});
        QCOMPARE(QString::fromStdString(Errors[0]),
                 QString("The run reached the edge of the board at generation 72: the block "
                         "field's board ends at the coordinates -2147483648 and 2147483647."));
        QCOMPARE(Form->FGeneration, int64_t{72});
        QVERIFY(AllCells(*Form->FField) == GliderAt(corner + 18, corner + 18));
        QVERIFY(Form->ViewRun->isEnabled());
    }

    void aRunStopsAtTheMemoryBudget() {
        const TCellSet rPentomino = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}};
        PutCells(*Form->FField, rPentomino);
        Form->FRunBudget = 32 << 10;
        ViewOptions->ShowEvery = ShowAsFastAsPossible;
        Form->ViewRun->trigger();
        RunUntilStopped();
        QCOMPARE(Errors.size(), size_t{1});
        const QString message = QString::fromStdString(Errors[0]);
        const QString start =
            "The run ran out of memory at generation " + QString::number(Form->FGeneration) + ": ";
        QVERIFY2(message.startsWith(start) &&
                     message.endsWith("need more than the memory budget of 32 KB."),
                 qPrintable(message));
        QVERIFY(Form->FGeneration > 0);
        // The field holds the generation the counter shows.
        TBlockUniverse expected;
        PutCells(expected, rPentomino);
        expected.Step(Form->FGeneration);
        QVERIFY(AllCells(*Form->FField) == AllCells(expected));
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TRunLimitsTest>(argc, argv);
}

#include "RunLimitsTest.moc"
