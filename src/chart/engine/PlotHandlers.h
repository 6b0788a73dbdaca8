// Running code that may free its holder or raise: event handlers, and the endings of scopes
// that run handlers, a refresh or the chart's listeners. Such an ending runs explicitly, never
// from a destructor, so that its error reaches the caller instead of ending the program.
#pragma once

#include <utility>
#include <vector>

#include "cl_except.h"
#include "cl_lifeline.h"

// Runs an event handler that `holder` keeps, when one is assigned. The handler may free its
// holder (a click that removes the series, a tool freed by its own event), and the handler with
// it, so it runs from a copy. Answers whether the holder is still there: when it is not, the
// caller touches nothing of it any more.
template <class Holder, class Handler, class... Args>
bool RunHandler(const Holder* holder, const Handler& handler, Args&&... args) {
    const TLifeline::TWatch watch(holder->Lifeline());
    if (const Handler copy = handler) copy(std::forward<Args>(args)...);
    return !watch.Ended();
}

// A copy of a list's items, each with a watch, for walking a list while the handlers run on the
// way may free items (which then leave the list): each is taken only while it is still there.
template <class List> auto WatchedItems(const List& list) {
    using Item = decltype(list.Get(0));
    std::vector<std::pair<Item, TLifeline::TWatch>> items;
    for (int i = 0; i < list.Count(); ++i)
        items.emplace_back(list.Get(i), TLifeline::TWatch(list.Get(i)->Lifeline()));
    return items;
}

// Runs `action` on each item the list held, in order, leaving out those that the handlers run on
// the way freed.
template <class List, class Action> void ForEachRemaining(const List& list, Action&& action) {
    for (const auto& [item, watch] : WatchedItems(list))
        if (!watch.Ended()) action(item);
}
