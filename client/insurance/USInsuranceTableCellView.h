#pragma once

#include <QStyledItemDelegate>

class USInsuranceClaimTableViewController_DataObject;

// The card of a claim in the patient's claim list: a header with the
// claim's number, its date, doctor, facility and payer, and its sums; below
// it one line per charge the list handed the row (no query of its own);
// then the claim's comment. Drawn as a raised card on the list's
// background, outlined in the highlight colour while selected.
//
// Its height follows the claim's charge count from the list's own query
// (the charge area is that many charge lines high, none for a claim without
// charges) and the comment wrapped at the card's width, plus the card's
// margins; the list measures each row once per width with it.
class USInsuranceTableCellView : public QStyledItemDelegate
{
public:
    explicit USInsuranceTableCellView(QObject *parent = nullptr);
    ~USInsuranceTableCellView() override;

    // The height of one charge line.
    int chargeLineHeight() const;
    // The charge area of the row: its charge count times a charge line.
    int chargesAreaHeight(const USInsuranceClaimTableViewController_DataObject &row) const;
    // The card's height at the cell width: what its content needs, plus the
    // margins around the card.
    int estimatedViewHeightForDataObject(const USInsuranceClaimTableViewController_DataObject &row,
                                         int cellWidth) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The margin around the card, and the padding inside it.
    static constexpr int CardMargin = 16;
    static constexpr int Padding = 10;

private:
    QFont m_font;
    QFont m_boldFont;
};
