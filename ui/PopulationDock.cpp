#include "PopulationDock.h"

#include "Common.h"
#include "ErrorBox.h"
#include "PopulationPlot.h"
#include "TickCount.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

TPopulationDock::TPopulationDock(QWidget* Parent)
    : QDockWidget("Population", Parent), FPngDialog(fkSave, "PNG images (*.png)"),
      FCsvDialog(fkSave, "CSV files (*.csv)") {
    setObjectName("PopulationPlot");
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    auto* row = new QHBoxLayout;
    FLogarithmic = new QCheckBox("&Logarithmic", body);
    FLogarithmic->setObjectName("PlotLogarithmic");
    auto* savePng = new QPushButton("Save P&NG...", body);
    savePng->setObjectName("PlotSavePng");
    auto* saveCsv = new QPushButton("Save &CSV...", body);
    saveCsv->setObjectName("PlotSaveCsv");
    row->addWidget(FLogarithmic);
    row->addStretch(1);
    row->addWidget(savePng);
    row->addWidget(saveCsv);
    column->addLayout(row);
    FPlot = new TPopulationPlot(FSeries, body);
    FPlot->setObjectName("PlotArea");
    column->addWidget(FPlot, 1);
    setWidget(body);
    connect(FLogarithmic, &QCheckBox::toggled, FPlot, &TPopulationPlot::SetLogarithmic);
    connect(savePng, &QPushButton::clicked, this,
            [this] { RunGuarded("Save PNG", [this] { SavePng(); }); });
    connect(saveCsv, &QPushButton::clicked, this,
            [this] { RunGuarded("Save CSV", [this] { SaveCsv(); }); });
    FRedraw.setSingleShot(true);
    connect(&FRedraw, &QTimer::timeout, FPlot, [this] { FPlot->update(); });
}

void TPopulationDock::Reached(int64_t Generation, const std::function<TPopulationSample()>& Measure,
                              bool Settled) {
    const uint32_t now = GetTickCount();
    if (!Settled) {
        // Going back is never put off: what followed is gone.
        const bool back =
            !FSeries.Samples().empty() && Generation <= FSeries.Samples().back().Generation;
        if (!FSeries.Due(Generation) || (!back && now - FLastSampleTick < SampleGap))
            return;
    }
    FSeries.Add(Measure());
    FLastSampleTick = now;
    ScheduleRedraw();
}

void TPopulationDock::Restart() {
    FSeries.Clear();
    ScheduleRedraw();
}

void TPopulationDock::ScheduleRedraw() {
    if (isVisible() && !FRedraw.isActive())
        FRedraw.start(RedrawGap);
}

void TPopulationDock::SavePng() {
    if (!FPngDialog.Execute(this))
        return;
    const QString name = FPngDialog.FileName();
    if (!FPlot->grab().save(name, "PNG"))
        throw TQuorvanError("Cannot write the plot to " + name.toStdString());
}

void TPopulationDock::SaveCsv() {
    if (!FCsvDialog.Execute(this))
        return;
    const QString name = FCsvDialog.FileName();
    const std::string text = FSeries.Csv();
    // Written beside the file and then put in its place: a failed write
    // leaves the file that was there.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit())
        throw TQuorvanError("Cannot write the samples to " + name.toStdString() + ": " +
                            file.errorString().toStdString());
}
