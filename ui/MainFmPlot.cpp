// View > Population Plot: the dock beside the field, docked below it and
// hidden at first; the window's kept state (saveState) remembers whether it
// shows and where. The window hands it each generation it shows.
#include "MainFm.h"

#include "PopulationDock.h"

#include <QAction>
#include <QMenu>

void TMainForm::CreatePopulationPlot() {
    PopulationDock = new TPopulationDock(this);
    addDockWidget(Qt::BottomDockWidgetArea, PopulationDock);
    PopulationDock->hide();
    ViewPopulationPlot = PopulationDock->toggleViewAction();
    ViewPopulationPlot->setText("&Population Plot");
    ViewPopulationPlot->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    ViewPopulationPlot->setObjectName("ViewPopulationPlot");
    const QList<QAction*> items = MenuView->actions();
    MenuView->insertAction(items.value(items.indexOf(ViewIdentify) + 1), ViewPopulationPlot);
}

void TMainForm::PlotShownGeneration() {
    if (PopulationDock == nullptr || !FField)
        return;
    PopulationDock->Reached(
        FGeneration, [this] { return SampleOf(FGeneration, *FField); }, !FRunLoop->Running());
}
