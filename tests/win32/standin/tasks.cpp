/*
 * Runs posted work from thread timers, one task per tick, out of two first-in, first-out queues. A
 * timer is not tied to the task it was set for: a tick takes the front engine task, or a scenario
 * step if there is none.
 */
#include "tests/win32/standin/tasks.h"

#include <deque>
#include <utility>

#include "tests/win32/standin/engine_log.h"

namespace standin {
namespace {

using Queue = std::deque<std::function<void()>>;

Queue& engine_tasks() {
  static Queue queue;
  return queue;
}

Queue& scenario_steps() {
  static Queue queue;
  return queue;
}

// Set while a task runs the message loop itself: the next tasks wait until it has ended.
bool task_running = false;

void CALLBACK run_next_task(HWND, UINT, UINT_PTR timer, DWORD) {
  // Windows timers repeat until killed, and each post needs just one tick.
  KillTimer(nullptr, timer);
  Queue& queue = engine_tasks().empty() ? scenario_steps() : engine_tasks();
  if (queue.empty()) return;
  // Setting a new timer keeps this tick's turn for later instead of losing it.
  if (task_running) {
    SetTimer(nullptr, 0, 10, run_next_task);
    return;
  }
  auto task = std::move(queue.front());
  queue.pop_front();
  task_running = true;
  task();
  task_running = false;
  save_log();
}

}  // namespace

void post(std::function<void()> task, UINT delay) {
  engine_tasks().push_back(std::move(task));
  SetTimer(nullptr, 0, delay, run_next_task);
}

void post_step(std::function<void()> step, UINT delay) {
  scenario_steps().push_back(std::move(step));
  SetTimer(nullptr, 0, delay, run_next_task);
}

}  // namespace standin
