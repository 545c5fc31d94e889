#pragma once

#include <QQuickItem>

#include <functional>
#include <utility>

namespace vemo::qt {

// An item without contents that runs a job when its window polishes its items: on the GUI thread,
// before the window draws its next frame. A job is asked for with polish().
class PolishJob : public QQuickItem {
public:
    explicit PolishJob(std::function<void()> job) : run(std::move(job)) {}

protected:
    void updatePolish() override { run(); }

private:
    std::function<void()> run;
};

} // namespace vemo::qt
