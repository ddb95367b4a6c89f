// The window's run at the block field's limits: a run that would carry
// cells past the board's edge, or whose fields outgrow the memory budget,
// goes on with HashLife, which has neither, and loses no cell.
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
        for (int call = 0; call < 100000 && Form->Running(); ++call)
            RunGuarded([this] { IdleOnce(); });
        QVERIFY(!Form->Running());
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void aRunGoesOnPastTheBoardsEdgeWithHashLife_data() {
        QTest::addColumn<int>("showEvery");
        QTest::newRow("every generation") << 1;
        QTest::newRow("every 5th generation") << 5;
        QTest::newRow("as fast as possible") << int{ShowAsFastAsPossible};
    }

    // A glider heading into the bottom right corner: after 72 generations,
    // 18 diagonal steps, its row of three lies on the board's bottom edge,
    // and the next generation would be born beyond it.
    void aRunGoesOnPastTheBoardsEdgeWithHashLife() {
        QFETCH(int, showEvery);
        const int64_t corner = BoardMax - 20;
        Form->ChangePattern([&](TEngineRun& Pattern) {
            for (const auto& [x, y] : GliderAt(corner, corner))
                Pattern.SetCell(x, y, true);
        });
        ViewOptions->ShowEvery = showEvery;
        ViewOptions->StopGeneration = 200;
        Form->ViewRun->trigger();
        RunUntilStopped();
        QVERIFY(Errors.empty());
        QCOMPARE(Form->Generation(), int64_t{200});
        QVERIFY(Form->Field().InUniverse());
        QVERIFY(AllCells(Form->Field()) == GliderAt(corner + 50, corner + 50));
        QVERIFY(Form->ViewRun->isEnabled());
        // Undo takes the run back to the glider at the corner, on the board.
        Form->EditUndo->trigger();
        QCOMPARE(Form->Generation(), int64_t{0});
        QVERIFY(AllCells(Form->Field()) == GliderAt(corner, corner));
    }

    void aRunGoesOnPastTheFieldsMemoryBudgetWithHashLife() {
        const TCellSet rPentomino = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}};
        PutCells(*Form, rPentomino);
        Form->SetRunBudget(32 << 10);
        ViewOptions->ShowEvery = ShowAsFastAsPossible;
        ViewOptions->StopGeneration = 1200;
        Form->ViewRun->trigger();
        RunUntilStopped();
        QVERIFY(Errors.empty());
        QCOMPARE(Form->Generation(), int64_t{1200});
        TBlockUniverse expected;
        PutCells(expected, rPentomino);
        expected.Step(1200);
        QVERIFY(AllCells(Form->Field()) == AllCells(expected));
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TRunLimitsTest>(argc, argv);
}

#include "RunLimitsTest.moc"
