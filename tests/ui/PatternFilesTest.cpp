// Opens and saves pattern files through the main window: the open dialog with
// a chooser of the test's own, the missing-file message, the reader by
// extension, a damaged file's error, FIFOs with and without a writer, Save
// As round trips, dropped files.
#include "Editbtn.h"
#include "ErrorBox.h"
#include "FileDlg.h"
#include "HashLifeUniverse.h"
#include "MainFm.h"
#include "MsgBox.h"
#include "PatternFile.h"
#include "PatternInfoDg.h"
#include "VParamDg.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

using namespace WindowTest;

class TPatternFilesTest : public QObject, private TMainWindowFixture {
    Q_OBJECT

private:
    QTemporaryDir Folder;

    QString WriteFile(const QString& Name, const QByteArray& Data) {
        const QString path = Folder.filePath(Name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Data) != Data.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    static QByteArray ReadFile(const QString& Path) {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString WriteBitmap(const QString& Name, int Width, int Height) {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Qt::black);
        const QString path = Folder.filePath(Name);
        if (!image.save(path, "BMP"))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // A state that the open command must reset: a run with counters, a moved
    // view, a stop generation and cells.
    void MakeRunState() {
        PutCells(*Form, {{40, 40}});
        Form->StartRun();
        IdleOnce();
        Form->ScrollBarH->setValue(20);
        Form->ButtonEditStop->setText("77");
        Form->SetZoom(2);
    }
    void VerifyReset() {
        QVERIFY(!Form->Running());
        QCOMPARE(Form->Generation(), 0);
        QCOMPARE(Form->RunLoop().CalcTime(), 0);
        QCOMPARE(Form->OriginX(), 0);
        QCOMPARE(ViewOptions->StopGeneration, 0);
        QCOMPARE(Form->ButtonEditStop->text(), QString("0"));
        QCOMPARE(Form->Zoom(), int16_t{2}); // the zoom stays
    }

private slots:
    void initTestCase() { QVERIFY(Folder.isValid()); }
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void opensEachFormatThroughTheDialog_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("cells");
        QTest::newRow("text grid") << "grid.txt" << QByteArray("*.*\r\n\r\n.*") << "0,0 2,0 1,2";
        QTest::newRow("text without extension") << "noext" << QByteArray("a*b*") << "0,0 1,0";
        QTest::newRow("RLE, centred")
            << "glider.rle" << QByteArray("x = 3, y = 3\nbo$2bo$3o!\n") << "0,-1 1,0 -1,1 0,1 1,1";
        QTest::newRow("cells") << "line.cells" << QByteArray("!Name: line\nOOO\n")
                               << "-1,0 0,0 1,0";
    }

    void opensEachFormatThroughTheDialog() {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QFETCH(QString, cells);
        const QString path = WriteFile(name, data);
        MakeRunState();
        TPresetFileChooser chooser({path});
        QTest::mouseClick(Form->ButtonOpen, Qt::LeftButton);
        TCellSet expected;
        for (const QString& cell : cells.split(' ')) {
            const QStringList xy = cell.split(',');
            expected.insert({xy[0].toInt(), xy[1].toInt()});
        }
        QCOMPARE(LiveCells(Form->Field()), expected);
        VerifyReset();
        QCOMPARE(Form->PanelInfoFishs->text(),
                 QString(" Fishes: %1").arg(static_cast<int>(expected.size()), 7));
        QCOMPARE(Form->PanelInfoGeneration->text(), QString(" Generation:      0"));
        QCOMPARE(chooser.Requests.size(), size_t{1});
        QVERIFY(chooser.Requests[0].Filter.startsWith("Life Compatible (*.txt *.bmp);;"));
        QVERIFY(chooser.Requests[0].Filter.endsWith(";;All files (*)"));
        QVERIFY(Errors.empty());
    }

    void opensBitmapsCentredWhateverTheExtensionsCase() {
        for (const QString& name : {QString("five.bmp"), QString("FIVE2.BMP"), QString("f.Bmp")}) {
            const QString path = WriteBitmap(name, 5, 3);
            TPresetFileChooser chooser({path});
            Form->FileOpenBitmap->trigger();
            TCellSet expected;
            for (int32_t y = -1; y <= 1; ++y)
                for (int32_t x = -2; x <= 2; ++x)
                    expected.insert({x, y});
            QCOMPARE(LiveCells(Form->Field()), expected);
        }
        QVERIFY(Errors.empty());
    }

    void theDialogOffersThePreviousNameAndCancelChangesNothing() {
        const QString path = WriteFile("first.txt", "**");
        TPresetFileChooser chooser({path});
        Form->FileOpenBitmap->trigger();
        QCOMPARE(chooser.Requests[0].Previous, QString());
        MakeRunState();
        const TCellSet before = LiveCells(Form->Field());
        Form->FileOpenBitmap->trigger(); // cancelled: the queue is empty
        QCOMPARE(chooser.Requests.size(), size_t{2});
        QCOMPARE(chooser.Requests[1].Previous, path);
        QCOMPARE(LiveCells(Form->Field()), before);
        QVERIFY(Form->Running()); // the run was not touched
        QCOMPARE(Form->Generation(), 1);
    }

    void aMissingFileIsReportedAndChangesNothing() {
        MakeRunState();
        const TCellSet before = LiveCells(Form->Field());
        const QString missing = Folder.filePath("missing.txt");
        TPresetMessageBox box;
        TPresetFileChooser chooser({missing, Folder.path()});
        Form->FileOpenBitmap->trigger();
        Form->FileOpenBitmap->trigger(); // a folder is no pattern file either
        QCOMPARE(box.Shown.size(), size_t{2});
        QCOMPARE(box.Shown[0].Text, "File " + missing + " does not exist");
        QCOMPARE(box.Shown[0].Caption, QString("Open"));
        QCOMPARE(box.Shown[0].Flags, mbIconStop);
        QCOMPARE(box.Shown[1].Text, "File " + Folder.path() + " is a folder, not a pattern file");
        QCOMPARE(LiveCells(Form->Field()), before);
        QCOMPARE(Form->Generation(), 1);
        QCOMPARE(ViewOptions->StopGeneration, 77);
        QVERIFY(Errors.empty());
    }

    // The whole file is read and checked first: the user's drawing, the
    // counters and the view stay as they were.
    void aDamagedFileIsReportedAndChangesNothing() {
        struct TDamaged {
            const char* Name;
            QByteArray Data;
        };
        for (const TDamaged& damaged :
             {TDamaged{"broken.bmp", QByteArray("BM this is no bitmap at all")},
              TDamaged{"broken.rle", QByteArray("x = 2, y = 1, rule = B36/S23/3\n2o!\n")},
              TDamaged{"edge.rle", QByteArray("#R 2147483647 0\nx = 3, y = 1\n3o!\n")},
              TDamaged{"huge.mc", QByteArray("[M2] (golly 4.2)\n$$*$.*$\n5 1 0 0 0\n")}}) {
            Errors.clear();
            MakeRunState();
            const TCellSet before = LiveCells(Form->Field());
            const auto generation = Form->Generation();
            const auto originX = Form->OriginX();
            TPresetFileChooser chooser({WriteFile(damaged.Name, damaged.Data)});
            Form->FileOpenBitmap->trigger();
            QCOMPARE(Errors.size(), size_t{1});
            QVERIFY2(!Errors[0].empty(), damaged.Name);
            QCOMPARE(LiveCells(Form->Field()), before);
            QCOMPARE(Form->Generation(), generation);
            QCOMPARE(Form->OriginX(), originX);
            QCOMPARE(ViewOptions->StopGeneration, 77);
            Form->StopRun();
        }
        // The program goes on: the next file opens.
        Errors.clear();
        TPresetFileChooser chooser({WriteFile("good.txt", "*")});
        Form->FileOpenBitmap->trigger();
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{0, 0}}));
        QVERIFY(Errors.empty());
    }

    // A pattern the block field's lines cannot hold (a cell in each of 8091
    // block rows) opens into HashLife, is counted and shown as any other,
    // and Undo brings back what the field held before.
    void aPatternTallerThanTheBlockFieldOpensIntoHashLife() {
        PutCells(*Form, {{-7, 3}});
        QByteArray rle = "#R 0 0\nx = 1, y = 1035521\n";
        for (int band = 0; band < 8091; ++band)
            rle += band + 1 < 8091 ? "o128$\n" : "o!\n";
        Form->OpenPatternFileNamed(WriteFile("tall.rle", rle));
        QVERIFY(Errors.empty());
        QVERIFY(Form->Field().InUniverse());
        QCOMPARE(Form->Field().Population(), uint64_t{8091});
        QVERIFY(Form->Field().Cell(0, int64_t{8090} * 128));
        QCOMPARE(Form->windowTitle(), QString("tall.rle - Quorvan"));
        Form->EditUndo->trigger();
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{-7, 3}}));
    }

    // An empty file is no pattern: the field, the title and what Undo
    // brings back stay as the last good file left them.
    void anEmptyFileIsRefusedAndKeepsFieldTitleAndUndo() {
        PutCells(*Form, {{-7, 3}});
        const QString fishes = WriteFile("fishes.rle", "x = 3, y = 3\nbo$2bo$3o!\n");
        Form->OpenPatternFileNamed(fishes);
        const TCellSet opened = LiveCells(Form->Field());
        const QString title = Form->windowTitle();
        QCOMPARE(title, QString("fishes.rle - Quorvan"));
        for (const char* name : {"empty.rle", "empty.cells", "empty.mc", "notes.rle"}) {
            Errors.clear();
            const QString empty =
                WriteFile(name, QString(name) == "notes.rle" ? "#C nothing here\n" : "");
            TPresetFileChooser chooser({empty});
            Form->FileOpenBitmap->trigger();
            QCOMPARE(Errors.size(), size_t{1});
            QCOMPARE(QString::fromStdString(Errors[0]),
                     "Cannot read pattern file \"" + empty + "\": it is empty");
            QCOMPARE(LiveCells(Form->Field()), opened);
            QCOMPARE(Form->windowTitle(), title);
            QVERIFY(Form->EditUndo->isEnabled());
        }
        Form->EditUndo->trigger();
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{-7, 3}}));
    }

    // A FIFO is read as the stream a program writes into it. The writer's
    // open waits for the window to open the FIFO for reading.
    void opensAFifoAsAProgramWritesIt() {
        const QString fifo = Folder.filePath("written.rle");
        QCOMPARE(::mkfifo(qPrintable(fifo), 0600), 0);
        std::thread writer(
            [path = fifo.toStdString()] { std::ofstream(path) << "x = 3, y = 1\n3o!\n"; });
        MakeRunState();
        TPresetMessageBox box;
        TPresetFileChooser chooser({fifo});
        Form->FileOpenBitmap->trigger();
        // Frees a writer still waiting because the window never opened the FIFO.
        const int reader = ::open(qPrintable(fifo), O_RDONLY | O_NONBLOCK);
        writer.join();
        ::close(reader);
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{-1, 0}, {0, 0}, {1, 0}}));
        VerifyReset();
        QVERIFY(box.Shown.empty());
        QVERIFY(Errors.empty());
    }

    // A writer that has the FIFO open but is slow to write: the window shows
    // a busy cursor, then a box whose Cancel gives the wait up and changes
    // nothing, without an error.
    void aSlowFifoShowsTheWaitAndCancelLeavesEverything() {
        const QString fifo = Folder.filePath("slow.rle");
        QCOMPARE(::mkfifo(qPrintable(fifo), 0600), 0);
        std::atomic<bool> release{false};
        std::thread writer([path = fifo.toStdString(), &release] {
            std::ofstream file(path);
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        MakeRunState();
        const TCellSet before = LiveCells(Form->Field());
        Qt::CursorShape cursor = Qt::ArrowCursor;
        QString label;
        QTimer::singleShot(900, [&] {
            cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                    : Qt::ArrowCursor;
            auto* box = Form->findChild<QProgressDialog*>();
            QVERIFY(box && box->isVisible());
            label = box->labelText();
            box->cancel();
        });
        Form->OpenPatternFileNamed(fifo);
        release = true;
        // Frees a writer still waiting because the window never opened the FIFO.
        const int reader = ::open(qPrintable(fifo), O_RDONLY | O_NONBLOCK);
        writer.join();
        ::close(reader);
        QCOMPARE(cursor, Qt::WaitCursor);
        QCOMPARE(label, "Waiting for a program to write " + fifo + "...");
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(Errors.empty());
        QCOMPARE(LiveCells(Form->Field()), before);
        QCOMPARE(Form->Generation(), 1);
        QVERIFY(Form->Running()); // the run goes on
    }

    // Takes the reader's whole wait for a writer, 5 seconds.
    void aFifoNobodyWritesToIsNamedAsSuchAndChangesNothing() {
        const QString fifo = Folder.filePath("silent.rle");
        QCOMPARE(::mkfifo(qPrintable(fifo), 0600), 0);
        MakeRunState();
        const TCellSet before = LiveCells(Form->Field());
        TPresetMessageBox box;
        TPresetFileChooser chooser({fifo});
        Form->FileOpenBitmap->trigger();
        QVERIFY(box.Shown.empty()); // no "does not exist"
        QCOMPARE(Errors.size(), size_t{1});
        QCOMPARE(QString::fromStdString(Errors[0]),
                 "Cannot read pattern file \"" + fifo +
                     "\": it is a FIFO, and no program wrote to it within 5 seconds");
        QCOMPARE(LiveCells(Form->Field()), before);
        QCOMPARE(Form->Generation(), 1);
        QCOMPARE(ViewOptions->StopGeneration, 77);
    }

    void filtersListEveryPatternAndRememberTheChoice() {
        const QString path = WriteFile("glider.rle", "x = 3, y = 3\nbo$2bo$3o!\n");
        TPresetFileChooser chooser({path, path, ""});
        chooser.FilterAnswers = {"RLE (*.rle)"};
        Form->FileOpenBitmap->trigger();
        Form->FileOpenBitmap->trigger();
        const QStringList entries = chooser.Requests.at(0).Filter.split(";;");
        QCOMPARE(entries.value(0), QString("Life Compatible (*.txt *.bmp)"));
        QCOMPARE(entries.value(1),
                 QString("All patterns (*.txt *.bmp *.rle *.cells *.lif *.life *.mc *.gz)"));
        QVERIFY(entries.contains("Macrocell (*.mc)"));
        // The first time every pattern is shown, not only the first entry's files.
        QCOMPARE(chooser.Requests.at(0).SelectedFilter, entries.value(1));
        QCOMPARE(chooser.Requests.at(1).SelectedFilter, QString("RLE (*.rle)"));
        // Save As offers the opened file, a bitmap's name with .rle.
        Form->FileSaveAs->trigger();
        QCOMPARE(chooser.Requests.at(2).Previous, path);
        const QString bitmap = WriteBitmap("photo.bmp", 2, 2);
        Form->OpenPatternFileNamed(bitmap);
        TPresetFileChooser saving({""});
        Form->FileSaveAs->trigger();
        QCOMPARE(saving.Requests.at(0).Previous, Folder.filePath("photo.rle"));
        QVERIFY(Errors.empty());
    }

    // A pattern larger than the view at its zoom is fitted after opening, a
    // file's or the clipboard's, unless the option is off; one that fits
    // keeps the zoom and lies at the origin, as every open leaves the view.
    void aPatternLargerThanTheViewIsFittedAfterOpening() {
        const QByteArray line = "x = 300, y = 1\n300o!\n";
        const QByteArray glider = "x = 3, y = 3\nbo$2bo$3o!\n";
        const struct {
            const char* Name;
            QByteArray Pattern;
            bool Option;
            bool FromClipboard;
            bool Fitted;
        } cases[] = {
            {"a line too long for 8x", line, true, false, true},
            {"the line with the option off", line, false, false, false},
            {"a glider", glider, true, false, false},
            {"the line from the clipboard", line, true, true, true},
        };
        for (const auto& entry : cases) {
            ViewOptions->FitAfterOpen = entry.Option;
            Form->SetZoom(8);
            Form->ScrollBarH->setValue(Form->ScrollBarH->value() + 30);
            if (entry.FromClipboard) {
                QGuiApplication::clipboard()->setText(QString::fromLatin1(entry.Pattern));
                Form->FileOpenClipboard->trigger();
            } else {
                Form->OpenPatternFileNamed(WriteFile("open.rle", entry.Pattern));
            }
            QVERIFY2(Form->Field().Population() > 0, entry.Name);
            TCellArea box{};
            QVERIFY(Form->Field().BoundingBox(box));
            TViewInfiniteLifeField field = Form->View();
            field.CalcViewGeometry(Form->OriginX(), Form->OriginY(), Form->Zoom());
            const bool whole = box.Left >= field.FLeftCell && box.Top >= field.FTopCell &&
                               box.Right < field.FLeftCell + field.FCellsAcross &&
                               box.Bottom < field.FTopCell + field.FCellsDown;
            QVERIFY2(whole == (entry.Fitted || entry.Pattern == glider), entry.Name);
            QVERIFY2((Form->Zoom() < 8) == entry.Fitted, entry.Name);
            if (!entry.Fitted)
                QVERIFY2(Form->OriginX() == 0 && Form->OriginY() == 0, entry.Name);
        }
        ViewOptions->FitAfterOpen = true;
        QVERIFY(Errors.empty());
    }

    void aCutFileOpensWithAWarning() {
        const QString path = WriteFile("cut.rle", "x = 3, y = 3\nbo$2bo$3o");
        TPresetMessageBox box;
        Form->OpenPatternFileNamed(path);
        QCOMPARE(Form->Field().Population(), uint64_t{5});
        QCOMPARE(box.Shown.size(), size_t{1});
        QCOMPARE(box.Shown[0].Text,
                 "File " + path + ": the pattern ends without \"!\": the file may be cut short");
        QCOMPARE(box.Shown[0].Caption, QString("Open"));
        QCOMPARE(box.Shown[0].Flags, mbIconWarning);
        // Two warnings come in one box.
        const QString both = WriteFile("cut2.rle", "x = 2, y = 3\nbo$2bo$3o");
        Form->OpenPatternFileNamed(both);
        QCOMPARE(box.Shown.size(), size_t{2});
        QCOMPARE(box.Shown[1].Text,
                 "File " + both +
                     ": the pattern ends without \"!\": the file may be cut short;\nthe cells "
                     "reach beyond the size the header gives (x = 2, y = 3)");
        QVERIFY(Errors.empty());
    }

    // A line of still blocks filling a block row but for its last block,
    // where a glider heads into a block the row cannot hold: HashLife, which
    // has no such limit, goes on with the run.
    void aRunPastTheFieldsLimitGoesOnWithHashLife() {
        std::vector<std::pair<int64_t, int64_t>> cells;
        for (int64_t block = 0; block + 1 < MassLimit; ++block)
            for (const auto& [x, y] : {std::pair<int64_t, int64_t>{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                cells.emplace_back(block * BlockSize + x, y);
        const int64_t glider = int64_t{MassLimit - 1} * BlockSize + 122;
        for (const auto& [x, y] :
             {std::pair<int64_t, int64_t>{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}})
            cells.emplace_back(glider + x, y);
        THashLifeUniverse expected;
        for (const auto& [x, y] : cells)
            expected.SetCell(x, y, true);
        Form->ChangePattern([&](TEngineRun& Pattern) {
            for (const auto& [x, y] : cells)
                Pattern.SetCell(x, y, true);
        });
        ViewOptions->StopGeneration = 100;
        Form->StartRun();
        // As the program's idle loop runs it: an error would go to the error box.
        for (int pass = 0; pass < 1000 && Form->Running(); ++pass)
            RunGuarded([this] { IdleOnce(); });
        QVERIFY(!Form->Running());
        QVERIFY(Errors.empty());
        QCOMPARE(Form->Generation(), int64_t{100});
        expected.Advance(100);
        QCOMPARE(Form->Field().Population(), expected.Population());
        bool same = true;
        Form->Field().VisitRuns([&](int64_t X, int64_t Y, int64_t Length) {
            for (int64_t x = X; x < X + Length; ++x)
                same = same && expected.Cell(x, Y);
        });
        QVERIFY(same);
    }

    void saveAsWritesWhatOpenReadsBack() {
        const TCellSet pattern = {{-3, -2}, {-2, -2}, {5, 1}, {0, 0}, {1, 3}};
        // RLE keeps the position, a text grid puts the top-left corner on
        // (0, 0), .cells centres the pattern as its reader does.
        TCellSet shifted;
        for (const auto& [x, y] : pattern)
            shifted.insert({x + 3, y + 2});
        const std::vector<std::pair<QString, TCellSet>> cases = {{"back.rle", pattern},
                                                                 {"BACK2.RLE", pattern},
                                                                 {"back.txt", shifted},
                                                                 {"back.mc", pattern},
                                                                 {"back.cells", {}}};
        for (const auto& [name, expected] : cases) {
            Form->FileNew->trigger();
            PutCells(*Form, pattern);
            Form->SetGeneration(12);
            const QString path = Folder.filePath(name);
            {
                TPresetFileChooser chooser({path});
                Form->FileSaveAs->trigger();
                QCOMPARE(chooser.Requests[0].Kind, fkSave);
            }
            QVERIFY(QFile::exists(path));
            Form->FileNew->trigger();
            TPresetFileChooser chooser({path});
            Form->FileOpenBitmap->trigger();
            QCOMPARE(Form->Field().Population(), uint64_t{pattern.size()});
            if (!expected.empty()) {
                QCOMPARE(LiveCells(Form->Field()), expected);
                continue;
            }
            TCellSet moved; // the same shape, wherever it landed
            const auto [left, top] = *LiveCells(Form->Field()).begin();
            for (const auto& [x, y] : LiveCells(Form->Field()))
                moved.insert({x - left - 3, y - top - 2});
            QCOMPARE(moved, pattern);
        }
        QVERIFY(Errors.empty());
    }

    // The file's name goes into the title, its notes into Pattern Info, its
    // generation into the counter; Save As writes them all back.
    void notesAndGenerationTravelThroughOpenAndSaveAs() {
        const QString path =
            WriteFile("notes.rle", "#N Blinker\n#O John Conway\n#C Period 2.\n"
                                   "#C\n#CXRLE Pos=0,0 Gen=41\nx = 3, y = 1\n3o!\n");
        {
            TPresetFileChooser chooser({path});
            Form->FileOpenBitmap->trigger();
        }
        QCOMPARE(Form->Generation(), 41);
        QCOMPARE(Form->windowTitle(), QString("Blinker (notes.rle) - Quorvan"));
        bool shown = false;
        OnModal([&](QDialog& dialog) {
            auto* info = qobject_cast<TPatternInfoDlg*>(&dialog);
            QVERIFY(info != nullptr);
            shown = true;
            QCOMPARE(info->windowTitle(), QString("Pattern Info"));
            QCOMPARE(info->NameLabel->text(), QString("Blinker"));
            QCOMPARE(info->AuthorLabel->text(), QString("John Conway"));
            QCOMPARE(info->FileLabel->text(), QString("notes.rle"));
            QCOMPARE(info->CommentsMemo->toPlainText(), QString("Period 2.\n"));
            QTest::keyClick(info, Qt::Key_Escape);
        });
        Form->FilePatternInfo->trigger();
        QVERIFY(shown);
        IdleOnce(); // as the program's idle loop does between two commands
        Form->ViewStep->trigger();
        for (int pass = 0; pass < 100 && Form->Running(); ++pass) {
            Ticks += 100;
            IdleOnce();
        }
        QCOMPARE(Form->Generation(), 42);
        const QString saved = Folder.filePath("saved.cells");
        {
            TPresetFileChooser chooser({saved});
            Form->FileSaveAs->trigger();
        }
        QCOMPARE(ReadFile(saved), QByteArray("!Name: Blinker\n!Author: John Conway\n!Period 2.\n!\n"
                                             "O\nO\nO\n"));
        const QString again = Folder.filePath("saved.rle");
        {
            TPresetFileChooser chooser({again});
            Form->FileSaveAs->trigger();
        }
        QVERIFY(ReadFile(again).startsWith("#N Blinker\n#O John Conway\n#C Period 2.\n#C\n"
                                           "#CXRLE Pos=1,-1 Gen=42\n"));
        // A new field has no notes: the title and Pattern Info say none.
        Form->FileNew->trigger();
        QCOMPARE(Form->windowTitle(), QString("Quorvan"));
        OnModal([&](QDialog& dialog) {
            auto* info = qobject_cast<TPatternInfoDlg*>(&dialog);
            QVERIFY(info != nullptr);
            QCOMPARE(info->NameLabel->text(), QString("none"));
            QCOMPARE(info->CommentsMemo->toPlainText(), QString());
        });
        Form->FilePatternInfo->trigger();
        QVERIFY(Errors.empty());
    }

    void saveAsReportsAFailedWriteAndKeepsTheField() {
        PutCells(*Form, Glider);
        for (const QString& path :
             {Folder.filePath("no/such/folder/x.rle"), Folder.filePath("picture.bmp")}) {
            Errors.clear();
            TPresetFileChooser chooser({path});
            Form->FileSaveAs->trigger();
            QCOMPARE(Errors.size(), size_t{1});
            QVERIFY2(QString::fromStdString(Errors[0]).contains(QFileInfo(path).fileName()) ||
                         QString::fromStdString(Errors[0]).contains(".bmp"),
                     Errors[0].c_str());
            QVERIFY(!QFile::exists(path));
            QCOMPARE(LiveCells(Form->Field()), Glider);
        }
    }

    void aDroppedFileOpensAndTheStartUpNameOpensTheSameWay() {
        const QString first = WriteFile("dropped.txt", "***");
        const QString second = WriteFile("second.txt", "*");
        MakeRunState();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
        const QPoint middle = Form->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form.get(), &drop);
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{0, 0}, {1, 0}, {2, 0}}));
        VerifyReset();
        {
            TPresetFileChooser chooser;
            Form->FileOpenBitmap->trigger(); // offers the dropped name next
            QCOMPARE(chooser.Requests.at(0).Previous, first);
        }

        // Text that is no file is taken for a paste: text that is no pattern
        // is reported and opens nothing.
        QMimeData text;
        text.setText("hello");
        QDragEnterEvent offered(middle, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        offered.ignore();
        QApplication::sendEvent(Form.get(), &offered);
        QVERIFY(offered.isAccepted());
        {
            TPresetMessageBox refusal;
            QDropEvent dropText(middle, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Form.get(), &dropText);
            QCOMPARE(refusal.Shown.size(), size_t{1});
            QCOMPARE(refusal.Shown[0].Caption, QString("Paste"));
            QVERIFY(!Form->Editing().Pasting());
            QCOMPARE(LiveCells(Form->Field()), (TCellSet{{0, 0}, {1, 0}, {2, 0}}));
        }

        // The name given on the command line goes the same way.
        TPresetMessageBox box;
        Form->OpenPatternFileNamed(second);
        QCOMPARE(LiveCells(Form->Field()), (TCellSet{{0, 0}}));
        Form->OpenPatternFileNamed("nowhere.rle");
        QCOMPARE(box.Shown.size(), size_t{1});
        QCOMPARE(box.Shown[0].Text, QString("File nowhere.rle does not exist"));
        QVERIFY(Errors.empty());
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TPatternFilesTest>(argc, argv);
}

#include "PatternFilesTest.moc"
