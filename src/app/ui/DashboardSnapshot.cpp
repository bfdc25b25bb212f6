/*
 * Copies each piece of state from the manager into one value, so everything a view reads comes
 * from one call rather than from the live manager at different moments.
 */
#include "DashboardSnapshot.h"

DashboardSnapshot DashboardSnapshot::of(const AppStateManager& state)
{
    DashboardSnapshot s;
    s.statusPages = state.statusPages();
    s.incidents = state.incidents();
    s.maintenances = state.maintenances();
    s.overallStatus = state.overallStatus();
    s.isLoading = state.isLoading();
    s.lastRefresh = state.lastRefresh();
    s.refreshError = state.refreshError();
    s.isReachable = state.isReachable();
    return s;
}
