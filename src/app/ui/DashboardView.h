#pragma once

#include "DashboardOperationalSummary.h"
#include "DashboardSnapshot.h"
#include "SettingsView.h"
#include "StatusPageDetailView.h"
#include "Tint.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <optional>
#include <utility>

class BusyIndicator;
class DashboardListModel;
class NavigationStack;
class QAction;
class QLabel;
class QModelIndex;
class QStackedWidget;
class RowListView;
class QToolButton;

// The app's one window: a summary of the whole account and the list of its status pages, each
// leading to the page's detail view; a toolbar with settings, refresh, the refresh interval and
// the time of the last refresh; and a toast when a refresh failed while older data is shown. It
// reads everything from the application state and changes the service only through it.
class DashboardView : public QMainWindow
{
    Q_OBJECT

public:
    enum class Content { loading, error, empty, list };

    struct RefreshStatus
    {
        enum class Kind { hidden, refreshing, updated };
        Kind kind = Kind::hidden;
        QString text;
        bool showsWarning = false;
        Tint textTint = Tint::secondary;

        bool operator==(const RefreshStatus&) const = default;
    };

    // What fills the window below the toolbar.
    static Content contentFor(const DashboardSnapshot& snapshot);
    // The toolbar's status line, aged against `now`.
    static RefreshStatus refreshStatus(const DashboardSnapshot& snapshot, const QDateTime& now);
    // The choices of the interval menu, in seconds, in their order.
    static QList<int> refreshIntervalChoices();
    // "Every 30 seconds", "Every 1 minute", "Every 2 minutes".
    static QString intervalLabel(qint64 seconds);

    // `appState` must outlive the window; the settings sheet works on its key store.
    // `clockInterval` paces the clock of the "Updated " line.
    explicit DashboardView(AppStateManager* appState, QWidget* parent = nullptr,
                           std::chrono::milliseconds clockInterval = std::chrono::seconds(10));
    ~DashboardView() override;

    Content content() const { return m_content; }
    std::optional<QString> selectedPageId() const { return m_selectedPageId; }
    // The open detail view, or null.
    StatusPageDetailView* detailView() const { return m_detailView; }
    NavigationStack* navigation() const { return m_navigation; }
    // The open settings sheet, or null.
    SettingsView* settingsView() const { return m_settings; }
    QDateTime currentTime() const { return m_currentTime; }

public Q_SLOTS:
    // Starts a refresh of the application state; returns at once.
    void refresh();
    void showSettings();
    // Stores the interval (never below 30 seconds) and restarts polling: the next poll comes one
    // full interval from now.
    void chooseRefreshInterval(int seconds);
    // Shows the page's detail view, as choosing its row does. An id no listed page has is kept
    // and opens nothing.
    void selectPage(const QString& pageId);
    // The tray's request to show a page: only a text object selects one.
    void openStatusPage(const QVariant& object);
    // Pops the top screen.
    void goBack();

private:
    void buildToolbar();
    QWidget* buildLoadingPanel();
    QWidget* buildErrorPanel();
    QWidget* buildEmptyPanel();
    QWidget* buildListPage();
    void scheduleRedraw();
    void redraw();
    void redrawList(const DashboardSnapshot& snapshot);
    void redrawRefreshStatus();
    void positionToast();
    void syncNavigation(const DashboardSnapshot& snapshot);
    void onPopped(QWidget* screen);
    void showBackAction();
    void onRowOpened(const QModelIndex& index);
    void markSelectedPage(const std::optional<QString>& pageId);
    void showTitle(const QString& title);
    void fitSummaryHeight();
    void tickClock();

    // Shows the label's text in the tint, now and after every change of the palette.
    void tintText(QLabel* label, Tint tint);
    // Shows the symbol in its tint at `size`, now and after every change of the palette.
    void tintSymbol(QLabel* label, const SymbolStyle& style, int size);

    void changeEvent(QEvent* event) override;
    void restyleToast();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<AppStateManager> m_appState;
    QDateTime m_currentTime;
    QTimer m_clock;
    std::optional<QString> m_selectedPageId;
    Content m_content = Content::loading;
    bool m_redrawPending = false;
    // What the list shows now, so an unchanged state does not rebuild it.
    std::optional<std::pair<QList<StatusPage>, DashboardOperationalSummary::Figures>> m_drawnList;

    NavigationStack* m_navigation = nullptr;
    QPointer<StatusPageDetailView> m_detailView;
    QPointer<SettingsView> m_settings;

    QStackedWidget* m_contentStack = nullptr;
    QLabel* m_errorText = nullptr;
    RowListView* m_list = nullptr;
    DashboardListModel* m_listModel = nullptr;
    QWidget* m_listPage = nullptr;
    QWidget* m_toast = nullptr;

    QLabel* m_title = nullptr;
    QAction* m_backAction = nullptr;
    QAction* m_settingsAction = nullptr;
    QAction* m_refreshAction = nullptr;
    QToolButton* m_intervalButton = nullptr;
    BusyIndicator* m_statusSpinner = nullptr;
    QLabel* m_statusSymbol = nullptr;
    QLabel* m_statusText = nullptr;
    QList<std::pair<QPointer<QLabel>, Tint>> m_tintedTexts;
    QList<std::pair<QPointer<QLabel>, std::pair<SymbolStyle, int>>> m_tintedSymbols;
};
