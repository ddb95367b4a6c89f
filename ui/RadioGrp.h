// TRadioGroup: a captioned group box holding a column of radio buttons of which
// one is chosen, read and set by its index. Used by the Options dialog.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent);

    // The chosen item, -1 while none is.
    int ItemIndex() const;
    // Chooses item Index; an index outside the items changes nothing.
    void SetItemIndex(int Index);
    QRadioButton* Item(int Index) const;

private:
    QButtonGroup* FItems;
};
