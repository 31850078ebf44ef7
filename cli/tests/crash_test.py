#!/usr/bin/env python3
"""Kills membercard-cli with SIGKILL at random moments while it registers members, tops up cards
and checks out against a SQLite account set, then proves that nothing was half saved: the
database is sound, the books check passes, and every registration, top-up and voucher is either
whole in every table it writes or absent from all of them.

    crash_test.py CLI [--kills 100] [--seed N] [--keep DIR]
"""

import argparse
import json
import os
import random
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
from collections import defaultdict
from contextlib import closing

ADMIN = ["--operator", "735146", "--password", "1"]
STORED_VALUE_CARDS = ["100001", "100002", "100003"]
DISCOUNT_CARDS = ["200001", "200002", "200003"]
GOODS = ["001001", "001001", "001001", "001002"]  # kept in stock, the second has less
SERVICE = "002001"               # a service: no stock
LINES_PER_VOUCHER = 2            # one goods line and the service, in every checkout sent


def cli_args(cli, data, command, payload):
    args = [cli, "--data", data, *ADMIN, command]
    if payload is not None:
        args.append(json.dumps(payload, ensure_ascii=False))
    return args


def run(cli, data, command, payload=None):
    p = subprocess.run(cli_args(cli, data, command, payload), capture_output=True, text=True, timeout=120)
    try:
        return p.returncode, json.loads(p.stdout)
    except json.JSONDecodeError:
        return p.returncode, {"raw": p.stdout, "stderr": p.stderr}


def operation(kind, n):
    """The command and input of the n-th attempt of a kind; every attempt is distinct."""
    if kind == "register":
        return "register", {"memberno": f"7{n:07d}", "truecard": f"K{n:06d}", "membername": "断电测试",
                            "sex": "女", "cardno": "0001", "deposit": 100, "khjkfs": "现金"}
    if kind == "topup":
        return "topup", {"card": STORED_VALUE_CARDS[n % 3], "money": 50}
    cards = STORED_VALUE_CARDS + DISCOUNT_CARDS
    return "checkout", {"card": cards[n % len(cards)],
                        "lines": [{"spno": GOODS[n % len(GOODS)], "spnum": 1}, {"spno": SERVICE}]}


# ---- the rows each operation writes, grouped by what ties them to one operation ----

def grouped(db, sql, since):
    """{key: rows} of the rows a query finds among those added since the snapshot."""
    out = defaultdict(list)
    for row in db.execute(sql, since):
        out[row[0]].append(row)
    return out


def check_vouchers(db, since):
    """Each voucher by its number: the voucher, its lines, its stock movements, the number it
    took, its points row, and its ledger row when a discount card paid into an account."""
    broken = []
    vouchers = grouped(db, "select xfdh, jkfs, memberno, skdate, xfje, bcxfjf from memberxx "
                           "where zmfs = '消费' and rowid > ?", (since["memberxx"],))
    lines = grouped(db, "select xfno, spno, spnum, isfwxsp from xfsp where rowid > ?", (since["xfsp"],))
    stock = grouped(db, "select xfdh, spno, xssl from kccl where czsm = '销售' and rowid > ?", (since["kccl"],))
    numbers = grouped(db, "select djcode from ysydjno where djcode like 'xfd%' and rowid > ?", (since["ysydjno"],))
    points = grouped(db, "select xfdh, hdjf from memberjf where jffs = '消费积分' and xfdh is not null "
                         "and rowid > ?", (since["memberjf"],))
    ledger = grouped(db, "select memberno || '|' || pdate, skje from actormoney where sfkxm = '会员消费' "
                         "and rowid > ?", (since["actormoney"],))
    keys = set(vouchers) | set(lines) | set(stock) | set(numbers) | set(points)
    paid = defaultdict(list)
    for xfdh in sorted(keys):
        v = vouchers.get(xfdh, [])
        if len(v) != 1:
            broken.append(f"{xfdh}: {len(v)} voucher rows, lines {len(lines.get(xfdh, []))}, "
                          f"stock {len(stock.get(xfdh, []))}, number {len(numbers.get(xfdh, []))}")
            continue
        _, jkfs, memberno, skdate, xfje, bcxfjf = v[0]
        ls = lines.get(xfdh, [])
        if len(ls) != LINES_PER_VOUCHER:
            broken.append(f"{xfdh}: {len(ls)} lines of {LINES_PER_VOUCHER}")
        taken = sorted((spno, float(spnum)) for _, spno, spnum, isfwxsp in ls if not isfwxsp)
        moved = sorted((spno, float(xssl)) for _, spno, xssl in stock.get(xfdh, []))
        if taken != moved:
            broken.append(f"{xfdh}: stock movements {moved} for the goods lines {taken}")
        if len(numbers.get(xfdh, [])) != 1:
            broken.append(f"{xfdh}: its number is recorded {len(numbers.get(xfdh, []))} times")
        earned = [hdjf for _, hdjf in points.get(xfdh, [])]
        if earned != ([bcxfjf] if bcxfjf else []):
            broken.append(f"{xfdh}: points rows {earned} for {bcxfjf} points earned")
        if jkfs != "卡内扣除":
            paid[f"{memberno}|{skdate}"].append(round(xfje, 4))
    # Times are kept to the second: one member may pay twice within one.
    for key in sorted(set(paid) | set(ledger)):
        received = sorted(round(skje, 4) for _, skje in ledger.get(key, []))
        if received != sorted(paid.get(key, [])):
            broken.append(f"checkout {key}: ledger rows {received} for the vouchers paid {sorted(paid.get(key, []))}")
    return len(vouchers), broken


def check_by_member_and_time(db, since, what, journal_kind, ledger_item, log_text):
    """Registration and top-up: the journal row, the ledger row and the log line of one call
    share the member and the time of the call, so each such pair has as many of one as of the others."""
    broken = []
    journal = grouped(db, "select memberno || '|' || skdate from memberxx where zmfs = ? and rowid > ?",
                      (journal_kind, since["memberxx"]))
    ledger = grouped(db, "select memberno || '|' || pdate from actormoney where sfkxm = ? and rowid > ?",
                     (ledger_item, since["actormoney"]))
    log = grouped(db, "select substr(cznr, 1, 8) || '|' || pdate from czrz where cznr like ? and rowid > ?",
                  ("%" + log_text, since["czrz"]))
    # Times are kept to the second: one member may top up twice within one.
    for key in sorted(set(journal) | set(ledger) | set(log)):
        counts = (len(journal.get(key, [])), len(ledger.get(key, [])), len(log.get(key, [])))
        if len(set(counts)) != 1:
            broken.append(f"{what} {key}: journal, ledger and log rows {counts}")
    return len(journal), broken


def check_registrations(db, since, attempted):
    done, broken = check_by_member_and_time(db, since, "registration", "开户", "会员注册", "会员注册")
    members = {r[0]: r for r in db.execute("select memberno, khdate from membercurlist where rowid > ?",
                                           (since["membercurlist"],))}
    opened = {r[0] for r in db.execute("select memberno from memberxx where zmfs = '开户' and rowid > ?",
                                       (since["memberxx"],))}
    items = grouped(db, "select memberno from memberfj where rowid > ?", (since["memberfj"],))
    class_items = db.execute("select count(*) from cardfj where cardno = '0001'").fetchone()[0]
    for memberno in attempted:
        present = (memberno in members, memberno in opened, len(items.get(memberno, [])) == class_items)
        if present not in ((True, True, True), (False, False, False)) or (
                memberno not in members and memberno in items):
            broken.append(f"registration {memberno}: member, opening row, counted items {present}")
    return done, broken


def saved_count(db_file, kind, payload):
    """How many rows of the kind's own journal there are: one more once a call has committed."""
    with closing(sqlite3.connect(db_file)) as db:
        if kind == "register":
            sql, args = "select count(*) from membercurlist where memberno = ?", (payload["memberno"],)
        else:
            sql, args = "select count(*) from memberxx where zmfs = ?", ("存款" if kind == "topup" else "消费",)
        return db.execute(sql, args).fetchone()[0]


def snapshot(db):
    tables = ["memberxx", "xfsp", "kccl", "ysydjno", "memberjf", "actormoney", "czrz", "membercurlist", "memberfj"]
    return {t: db.execute(f"select coalesce(max(rowid), 0) from {t}").fetchone()[0] for t in tables}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cli")
    ap.add_argument("--kills", type=int, default=100)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--keep", help="keep the data folder here")
    args = ap.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    os.environ["QT_QPA_PLATFORM"] = "offscreen"

    with tempfile.TemporaryDirectory(prefix="membercard-crash-") as scratch:
        data = args.keep or os.path.join(scratch, "data")
        rc, out = run(args.cli, data, "check-books")
        if rc != 0:
            print(f"FAIL: the fresh data folder does not pass the books check: {out}")
            return 1
        # Points on, so that checkouts and top-ups write their points rows too.
        rc, out = run(args.cli, data, "points-settings", {"jfzt": True, "jffs": "消费时积分", "mxfje": 10})
        if rc != 0:
            print(f"FAIL: points-settings: {out}")
            return 1
        db_file = os.path.join(data, "test", "test.mdb")
        with closing(sqlite3.connect(db_file)) as db:
            since = snapshot(db)

        # How long an undisturbed call of each kind lasts: half the kills fall anywhere in it,
        # start-up and login included, and a little past it.
        counters = defaultdict(int)
        durations = {}
        completed = defaultdict(list)   # kind -> outputs of calls that ran to the end
        registered = []
        for kind in ("register", "topup", "checkout"):
            times = []
            for _ in range(3):
                counters[kind] += 1
                command, payload = operation(kind, counters[kind])
                if kind == "register":
                    registered.append(payload["memberno"])
                t0 = time.monotonic()
                rc, out = run(args.cli, data, command, payload)
                times.append(time.monotonic() - t0)
                if rc != 0:
                    print(f"FAIL: an undisturbed {command} failed: {out}")
                    return 1
                completed[kind].append(out)
            durations[kind] = statistics.median(times)

        # The other half aim at the commit, which is a millisecond or two of a call that spends most
        # of its time starting: its moment is learnt from what the kills left behind (saved when
        # killed after it, absent when before), so those kills gather around it.
        commit_at = {kind: 0.8 * durations[kind] for kind in durations}
        kills = 0
        killed = defaultdict(int)
        killed_saved = defaultdict(int)  # killed after the commit: the call was saved whole
        finished = defaultdict(int)
        refused = defaultdict(int)      # by a rule (balance, stock), nothing saved
        failed = []                     # a database failure or a usage error: never expected
        started = time.monotonic()
        while kills < args.kills:
            kind = rng.choice(["register", "topup", "checkout", "checkout"])
            counters[kind] += 1
            command, payload = operation(kind, counters[kind])
            if kind == "register":
                registered.append(payload["memberno"])
            before = saved_count(db_file, kind, payload)
            if rng.random() < 0.5:
                delay = rng.uniform(0, 1.15 * durations[kind])
            else:
                delay = max(0.0, rng.gauss(commit_at[kind], 0.03 * durations[kind]))
            p = subprocess.Popen(cli_args(args.cli, data, command, payload), stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True)
            time.sleep(delay)
            if p.poll() is None:
                p.send_signal(signal.SIGKILL)
                p.wait()
                kills += 1
                killed[kind] += 1
                if saved_count(db_file, kind, payload) > before:
                    killed_saved[kind] += 1
                    if delay < commit_at[kind]:
                        commit_at[kind] -= 0.3 * (commit_at[kind] - delay)
                elif delay > commit_at[kind]:
                    commit_at[kind] += 0.3 * (delay - commit_at[kind])
            else:
                out = p.stdout.read()
                finished[kind] += 1
                if p.returncode == 0:
                    completed[kind].append(json.loads(out))
                elif p.returncode == 1:
                    refused[kind] += 1
                else:
                    failed.append(f"{command} {json.dumps(payload, ensure_ascii=False)} ended with {p.returncode}: {out}")
            p.stdout.close()
        elapsed = time.monotonic() - started

        broken = list(failed)
        with closing(sqlite3.connect(db_file)) as db:
            integrity = db.execute("pragma integrity_check").fetchone()[0]
            if integrity != "ok":
                broken.append(f"integrity_check: {integrity}")
            vouchers, b = check_vouchers(db, since)
            broken += b
            topups, b = check_by_member_and_time(db, since, "top-up", "存款", "会员存款", "存款")
            broken += b
            registrations, b = check_registrations(db, since, registered)
            broken += b
            saved = {r[0] for r in db.execute("select xfdh from memberxx where zmfs = '消费'")}
            for out in completed["checkout"]:
                if out.get("xfdh") not in saved:
                    broken.append(f"a checkout reported done is missing: {out.get('xfdh')}")
        rc, books = run(args.cli, data, "check-books")
        if rc != 0 or books.get("broken"):
            broken.append(f"check-books: {books.get('broken', books)}")

        attempts = {k: counters[k] for k in ("register", "topup", "checkout")}
        print(f"seed {seed}; {kills} kills in {elapsed:.1f} s "
              f"(register {killed['register']}, topup {killed['topup']}, checkout {killed['checkout']}); "
              f"undisturbed call: " + ", ".join(f"{k} {durations[k] * 1000:.0f} ms" for k in durations))
        print("killed after the commit (saved whole): " + ", ".join(f"{k} {killed_saved[k]}" for k in durations) +
              "; commit learnt at " + ", ".join(f"{k} {commit_at[k] * 1000:.0f} ms" for k in durations))
        print(f"attempts {attempts}; finished before the kill {dict(finished)}, of them refused {dict(refused)}")
        print(f"integrity_check {integrity}; check-books {'passes' if rc == 0 else 'FAILS'}")
        for what, whole, tried in (("vouchers", vouchers, attempts["checkout"]),
                                   ("registrations", registrations, attempts["register"]),
                                   ("top-ups", topups, attempts["topup"])):
            print(f"{what}: {whole} whole, {tried - whole} absent, of {tried} attempted")
        print(f"broken rules: {len(broken)}")
        for b in broken:
            print("  " + b)
        return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
