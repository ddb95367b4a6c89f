#include "RadioGrp.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent)
    : QGroupBox(Caption, Parent), FItems(new QButtonGroup(this)) {
    // The items share the height of the box evenly, as in a column of rows.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 2, 2, 2);
    column->setSpacing(0);
    for (int index = 0; index < Items.size(); ++index) {
        auto* item = new QRadioButton(Items[index], this);
        item->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        FItems->addButton(item, index);
        column->addWidget(item);
    }
}

int TRadioGroup::ItemIndex() const {
    return FItems->checkedId();
}

void TRadioGroup::SetItemIndex(int Index) {
    if (QAbstractButton* item = FItems->button(Index))
        item->setChecked(true);
}

QRadioButton* TRadioGroup::Item(int Index) const {
    return qobject_cast<QRadioButton*>(FItems->button(Index));
}
