/*
 * Gives the app's colours, all fixed values, with the soft tint and the palette helpers built from
 * the accent. It also turns symbol names into icons from a freedesktop icon theme. The table pairs
 * each symbol with a theme name. symbolIcon scans the table for the first pair whose symbol
 * matches and whose theme name the current theme has, and otherwise falls back to the style's file
 * icon. The tinted icons recolour whatever symbolIcon returns. installIconTheme sets the search
 * paths and theme that these lookups use.
 */
#include "Brand.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <QStandardPaths>
#include <QStyle>

namespace zentavo {

namespace Brand {
QColor accent() { return QColor::fromRgbF(0.0f, 0.60f, 0.46f); }
QColor positive() { return QColor::fromRgbF(0.0f, 0.62f, 0.40f); }
QColor negative() { return QColor::fromRgbF(0.86f, 0.18f, 0.22f); }
QColor warning() { return QColor::fromRgbF(0.93f, 0.55f, 0.05f); }
// Zero gives an invalid QColor, telling the caller that no colour applies.
QColor bySign(Amount amount)
{
    if (amount < 0)
        return negative();
    if (amount > 0)
        return positive();
    return {};
}
QColor soft()
{
    QColor color = accent();
    // The accent at 10% opacity.
    color.setAlphaF(0.1f);
    return color;
}
void tint(QWidget* widget)
{
    QPalette tinted = widget->palette();
    // Only Highlight and Link change, so selections and links take the accent and the other roles
    // keep the style's colours.
    tinted.setColor(QPalette::Highlight, accent());
    tinted.setColor(QPalette::Link, accent());
    widget->setPalette(tinted);
}

void prominent(QWidget* button)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, accent());
    // White text on the accent fill.
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
}
} // namespace Brand

const std::vector<std::pair<std::string_view, const char*>>& symbolThemeNames()
{
    // A function-local static, built once on first use. Several symbols may share a theme name
    // ("list-add" serves three), and the lookup returns the first entry whose symbol matches.
    static const std::vector<std::pair<std::string_view, const char*>> table{
        {"envelope.open.fill", "mail-read"},
        {"chart.bar.xaxis", "office-chart-bar"},
        {"calendar.badge.clock", "view-calendar-upcoming-events"},
        {"list.bullet.rectangle", "view-list-details"},
        {"building.columns.fill", "view-bank"},
        {"banknote.fill", "view-financial-account-savings"},
        {"dollarsign.circle.fill", "view-financial-account-cash"},
        {"creditcard.fill", "view-financial-account-credit-card"},
        {"plus.circle.fill", "list-add"},
        {"plus", "list-add"},
        {"gearshape.fill", "configure"},
        {"lock.fill", "object-locked"},
        {"ellipsis.circle.fill", "overflow-menu"},
        {"questionmark.circle.fill", "help-contents"},
        {"questionmark.circle", "help-contents"},
        {"envelope", "mail-message-new"},
        {"ellipsis.circle", "overflow-menu"},
        {"target", "crosshairs"},
        {"pencil", "document-edit"},
        {"eye", "view-visible"},
        {"chevron.left.circle.fill", "go-previous"},
        {"chevron.right.circle.fill", "go-next"},
        {"exclamationmark.triangle.fill", "data-warning"},
        {"arrow.down.circle.fill", "arrow-down"},
        {"envelope.fill", "mail-message"},
        {"exclamationmark.circle.fill", "error"},
        {"plus.circle", "list-add"},
        {"folder.badge.plus", "folder-new"},
        {"line.3.horizontal.decrease.circle", "view-filter"},
        {"line.3.horizontal.decrease.circle.fill", "filter-symbolic"},
        {"checkmark.seal", "dialog-ok-apply"},
        {"square.and.arrow.down", "document-import"},
        {"archivebox", "archive-insert"},
        {"trash", "edit-delete"},
        {"checkmark.circle", "dialog-ok"},
        {"doc.badge.plus", "document-open"},
        {"minus.circle.fill", "list-remove"},
        {"externaldrive.badge.plus", "document-save-as"},
        {"clock.arrow.circlepath", "document-revert"},
        {"clock.badge.checkmark", "view-history"},
        {"tablecells", "table"},
        {"doc.text", "text-x-generic"},
        // Not "checkmark": at 16 points the theme also has a filled emblem of that name.
        {"checkmark", "dialog-ok-apply"},
    };
    return table;
}

namespace {

QPixmap tintedPixmap(std::string_view symbol, const QColor& color, int size)
{
    QPixmap pixmap = symbolIcon(symbol).pixmap(size, size);
    QPainter painter(&pixmap);
    // SourceIn keeps each pixel's alpha and replaces its colour, so the shape stays and only its
    // colour changes; a fallback file icon is tinted the same way.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    return pixmap;
}

} // namespace

QIcon tintedSymbol(std::string_view symbol, const QColor& color, int size)
{
    return QIcon(tintedPixmap(symbol, color, size));
}

QIcon tintedSymbol(std::string_view symbol, const QColor& color, const QColor& selectedColor, int size)
{
    QIcon icon(tintedPixmap(symbol, color, size));
    // The second pixmap is used when the icon is drawn selected, for example a different colour on
    // a highlighted row.
    icon.addPixmap(tintedPixmap(symbol, selectedColor, size), QIcon::Selected);
    return icon;
}

void installIconTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    // Each standard data folder's "icons" directory, for example under the user's local share
    // folder, is added once after the existing paths.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = QDir(folder).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons))
            paths << icons;
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QString::fromLatin1(iconThemeName));
    // Icons missing from the named theme are looked for in hicolor.
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

QIcon symbolIcon(std::string_view symbol)
{
    // A listed symbol that the theme lacks, like a symbol not listed at all, ends at the style's
    // file icon.
    for (const auto& [name, themeName] : symbolThemeNames())
        if (name == symbol && QIcon::hasThemeIcon(QString::fromLatin1(themeName)))
            return QIcon::fromTheme(QString::fromLatin1(themeName));
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

} // namespace zentavo
