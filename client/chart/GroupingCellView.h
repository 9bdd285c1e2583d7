#pragma once

#include <QWidget>

class GroupingRowDisplay;
class QLabel;
class QToolButton;

// The cell of a grouping row: the name, the button that opens the
// per-language names and, below, the text that lists them. It grows with
// that text and is never lower than its designed height. The lists draw
// their rows with one such cell and measure them with another.
class GroupingCellView : public QWidget
{
    Q_OBJECT

public:
    explicit GroupingCellView(QWidget *parent = nullptr);
    ~GroupingCellView() override;

    // The designed height of a row whose text fits, and the room the cell
    // needs besides the text.
    double initialViewHeight() const { return m_initialViewHeight; }
    double initialLocalizedSpaceBuffer() const { return m_initialBuffer; }

    // The row shown (not owned; the list keeps it); null for none.
    const GroupingRowDisplay *dataObject() const { return m_dataObject; }
    void setObjectValue(const GroupingRowDisplay *row);
    // Lays the cell out for its row and width (unless being destroyed).
    void tile();
    bool isDeallocating() const { return m_isDeallocating; }

    // The height the cell needs for the row at the width: the buffer plus
    // the height of the per-language names text (at least one line), or the
    // designed height when that is more.
    double estimatedViewHeightForDataObject(const GroupingRowDisplay *row, double width);
    // The estimate for its own row at its own width.
    double bestHeight();

    QLabel *nameField() const { return m_nameField; }
    QToolButton *localizationButton() const { return m_localizationButton; }
    QLabel *localizedGroupingTextField() const { return m_localizedTextField; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    const GroupingRowDisplay *m_dataObject = nullptr;
    QLabel *m_nameField;
    QToolButton *m_localizationButton;
    QLabel *m_localizedTextField;
    double m_initialViewHeight = 40.0;
    double m_initialBuffer = 8.0;
    bool m_isDeallocating = false;
};
