#pragma once

#include "access/CorvanLocationResult.h"
#include "database/QDTypedQuery.h"
#include "ui/MobileView.h"

#include <QFont>
#include <QList>
#include <QRectF>

#include <optional>

class QPainter;

// The legend of the locations: each location's name on a rounded swatch of
// its colour (a location without a colour shows its name alone, in the
// same space), in a row or in a column. It follows a live query of every
// location, hidden ones included, and redraws on each result and language
// change. Nothing wraps or shrinks: what passes the edge is cut off.
class LocationListView : public MobileView
{
    Q_OBJECT

public:
    explicit LocationListView(QWidget *parent = nullptr);
    ~LocationListView() override;

    void setUp() override;
    void resetActiveQueries() override;
    void abortActiveQueries() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    bool isHorizontal() const { return m_isHorizontal; }
    void setHorizontal(bool horizontal);
    // The font of the names (the application's default until set).
    const QFont &nameFont() const { return m_nameFont; }
    void setNameFont(const QFont &font);

    // Every location in row ID order; none while the query has no row.
    std::optional<QList<CorvanLocation>> allCorvanLocations() const;
    // The same, asked of the server at once when the live query has not
    // delivered yet (a printout made the moment the legend was made).
    std::optional<QList<CorvanLocation>> currentCorvanLocations() const;

    // Draws the locations into the rectangle as the view does: swatches of
    // one line of the font, 8 apart. The label colour is that of names
    // without a swatch.
    static void paintLocations(QPainter &painter, const QRectF &bounds,
                               const QList<CorvanLocation> &locations, bool horizontal, const QFont &font,
                               const QColor &labelColor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isHorizontal = false;
    QFont m_nameFont;
    QDTypedQuery<CorvanLocationResult> m_allLocationsQuery;
};
