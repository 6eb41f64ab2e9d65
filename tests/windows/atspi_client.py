#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# A screen reader's view of the program over the accessibility bus: starts the program, plays
# task 2 to its verdict through the bus as a reader's user does (1 -> 2, 2 -> 3, 3 -> 1) and
# checks what the reader is given after each press; then checks that every window is a frame
# and that every control that takes the focus has a name.
#   atspi_client.py PROGRAM, on the desktop of atspi_desktop.sh
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PROGRAM = sys.argv[1]
PID_FILE = os.path.join(os.environ["ATSPI_DESKTOP_DIR"], "program.pid")
WAIT_SECONDS = 20

# What the reader is given after each press of task 2's solution.
PRESSES = [
    ("1", "2", "Ход 1: из 1 в 2. Сосуд 1: 3 литра, сосуд 2: 7 литров, сосуд 3: 0 литров. "
     "Осталось ходов: 2."),
    ("2", "3", "Ход 2: из 2 в 3. Сосуд 1: 3 литра, сосуд 2: 5 литров, сосуд 3: 2 литра. "
     "Осталось ходов: 1."),
    ("3", "1", "Ход 3: из 3 в 1. Сообщение: Отлично! Сосуд 1: 5 литров, сосуд 2: 5 литров, "
     "сосуд 3: 0 литров. Счётчик ходов скрыт. Оценка: 5. Задание окончено, кнопка OK отключена."),
]
VERDICT_BOX_TEXT = "Отлично!"

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message, flush=True)


class Events:
    """The focus, description and notification events, in the order the reader receives them."""

    def __init__(self):
        self.seen = []
        for kind in ("object:state-changed:focused",
                     "object:property-change:accessible-description",
                     "object:state-changed:showing"):
            pyatspi.Registry.registerEventListener(self.on_event, kind)

    def on_event(self, event):
        if event.type.startswith("object:state-changed:") and not event.detail1:
            return
        if event.type.startswith("object:state-changed:showing"):
            # A notification appearing: readers speak it at once, whatever has the focus.
            try:
                if event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                    self.seen.append((event.type, event.source, event.source.name,
                                      event.source.name))
            except GLib.Error:
                pass
            return
        try:
            source = event.source
            # A description change carries the new text; a focus event carries none, and what
            # the control reads then is asked for at once, as a reader does.
            text = event.any_data if event.type.startswith("object:property-change") else \
                source.description
            self.seen.append((event.type, source, source.name, text))
        except GLib.Error:
            pass  # a control that is gone by now

    def pump(self, seconds=0.05):
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while True:
            while context.iteration(False):
                pass
            if time.monotonic() >= end:
                return
            time.sleep(0.01)

    def wait_for(self, what, condition):
        end = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < end:
            self.pump()
            found = condition()
            if found:
                return found
        raise TimeoutError(f"no {what} within {WAIT_SECONDS} s")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(root, role, name=None):
    for node in walk(root):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def frames(app):
    return [child for child in app if child is not None and child.getRole() == pyatspi.ROLE_FRAME]


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def frame_named(events, app, name):
    return events.wait_for(f"window '{name}'", lambda: next(
        (f for f in frames(app) if f.name == name and showing(f)), None))


def act(node, action="Press"):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    actions.doAction(names.index(action) if action in names else 0)


def type_into(node, text):
    node.queryEditableText().setTextContents(text)


def check_names(app, checked):
    """Every focusable control of every frame on the bus has a name; every window is a frame."""
    for child in app:
        if child is None:
            continue
        if child.getRole() != pyatspi.ROLE_FRAME:
            fail(f"window '{child.name}' has the role {child.getRoleName()}, not frame")
            continue
        checked.add(child.name)
        for node in walk(child):
            if node.getState().contains(pyatspi.STATE_FOCUSABLE) and not node.name.strip():
                fail(f"a focusable {node.getRoleName()} in '{child.name}' has no name")


def play_task_2(events, app):
    selection = frame_named(events, app, "Выберите задание")
    # The title screen leaves after five seconds; until then the list takes no input.
    events.wait_for("end of the title screen", lambda: not any(
        f.name == 'Исполнитель "Плюхарь"' and showing(f) for f in frames(app)))
    act(find(selection, pyatspi.ROLE_RADIO_BUTTON, "Задача №2"), "Toggle")
    act(find(selection, pyatspi.ROLE_PUSH_BUTTON, "Выбор"))
    task = frame_named(events, app, "Выполнение задания")
    source = find(task, pyatspi.ROLE_TEXT, "Откуда")
    target = find(task, pyatspi.ROLE_TEXT, "Куда")
    ok = find(task, pyatspi.ROLE_PUSH_BUTTON, "OK")
    own_description = source.description
    events.wait_for("focus in the from box",
                    lambda: source.getState().contains(pyatspi.STATE_FOCUSED))

    for number, (first, second, expected) in enumerate(PRESSES, start=1):
        type_into(source, first)
        type_into(target, second)
        events.wait_for("focus on OK", lambda: ok.getState().contains(pyatspi.STATE_FOCUSED))
        events.pump(0.2)
        events.seen.clear()
        act(ok)
        if number == len(PRESSES):
            box = events.wait_for("verdict box", lambda: next(
                (f for f in app if f is not None and f.getRole() == pyatspi.ROLE_ALERT), None))
            if not find(box, pyatspi.ROLE_LABEL, VERDICT_BOX_TEXT):
                fail(f"the verdict box does not read '{VERDICT_BOX_TEXT}'")
            act(find(box, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        try:
            events.wait_for("announcement", lambda: any(
                kind.startswith("object:state-changed:focused") and node == source
                for kind, node, _, _ in events.seen))
        except TimeoutError as error:
            fail(f"press {number}: {error}; the reader got {[e[0::2] + e[3:] for e in events.seen]}")
            continue
        events.pump(0.3)  # whatever else the press sends
        focus = [e for e in events.seen if e[0].startswith("object:state-changed:focused")]
        # Qt 6.4 reports a changed description without its text; the focus event that follows
        # is what the reader speaks.
        changes = [i for i, e in enumerate(events.seen)
                   if e[0].startswith("object:property-change") and e[1] == source]
        announced = [e for e in focus if e[1] == source]
        print(f"press {number} ({first} -> {second}): focus on '{focus[-1][2]}', "
              f"the reader is given: {source.description}", flush=True)
        if focus[-1][1] != source:
            fail(f"press {number}: the focus ends on '{focus[-1][2]}', not in the from box")
        if len(announced) != 1 or announced[0][3] != expected:
            fail(f"press {number}: the from box had the focus {len(announced)} times, reading "
                 f"{[e[3] for e in announced]}; wanted once, with the announcement")
        if not changes or events.seen.index(announced[-1]) < changes[0]:
            fail(f"press {number}: the description did not change before the focus came")
        if source.description != expected:
            fail(f"press {number}: the from box reads '{source.description}'")
        # What a reader that has already followed the focus by the caret speaks (Orca does).
        notices = [e[3] for e in events.seen if e[0].startswith("object:state-changed:showing")]
        if notices != [expected]:
            fail(f"press {number}: the notifications read {notices}, wanted [{expected!r}]")

    # Once the focus leaves it, the from box describes itself again.
    target.queryComponent().grabFocus()
    events.wait_for("the from box's own description", lambda: source.description == own_description)
    if ok.getState().contains(pyatspi.STATE_ENABLED):
        fail("OK is still enabled after the verdict")
    return task


def visit_every_task(events, app, checked):
    """Opens each task window in turn and checks its names; then the grade boxes."""
    act(find(frame_named(events, app, "Выполнение задания"), pyatspi.ROLE_PUSH_BUTTON, "Назад"))
    for number in range(1, 7):
        selection = frame_named(events, app, "Выберите задание")
        act(find(selection, pyatspi.ROLE_RADIO_BUTTON, f"Задача №{number}"), "Toggle")
        act(find(selection, pyatspi.ROLE_PUSH_BUTTON, "Выбор"))
        task = frame_named(events, app, "Выполнение задания")
        events.wait_for(f"task window {number}",
                        lambda: find(task, pyatspi.ROLE_LABEL, f"Задание №{number}"))
        check_names(app, checked)
        act(find(task, pyatspi.ROLE_PUSH_BUTTON, "Назад"))
    selection = frame_named(events, app, "Выберите задание")
    grades = [node.name for node in walk(selection) if node.getRole() == pyatspi.ROLE_LABEL
              and node.description.startswith("Оценка за задачу")]
    if grades != ["нет оценки", "5", "нет оценки", "нет оценки", "нет оценки", "нет оценки"]:
        fail(f"the grade boxes read {grades}")


def main():
    events = Events()
    program = subprocess.Popen([PROGRAM], start_new_session=True)
    with open(PID_FILE, "w") as pid_file:
        pid_file.write(str(program.pid))
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        app = events.wait_for("program on the bus", lambda: next(
            (a for a in desktop if a is not None and a.name == "pluhar"), None))
        checked = set()
        frame_named(events, app, 'Исполнитель "Плюхарь"')
        check_names(app, checked)
        play_task_2(events, app)
        visit_every_task(events, app, checked)
        if len(checked) != 3:
            fail(f"windows checked: {sorted(checked)}")
    except (TimeoutError, GLib.Error, AttributeError, ValueError) as error:
        fail(f"{type(error).__name__}: {error}")
    finally:
        program.terminate()
        try:
            status = program.wait(15)
        except subprocess.TimeoutExpired:
            program.kill()
            status = program.wait()
    if status not in (0, -15):
        fail(f"the program ended with status {status}")
    print("PASS" if not failures else f"{len(failures)} failure(s)")
    return 1 if failures else 0


sys.exit(main())
