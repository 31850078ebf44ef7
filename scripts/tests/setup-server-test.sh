#!/usr/bin/env bash
# scripts/setup-server.sh without touching this machine's PostgreSQL: its checks, the --print
# mode, and its pg_hba.conf and listen_addresses edits on scratch files, each run twice.
set -uo pipefail

script=$(cd "$(dirname "$0")/.." && pwd)/setup-server.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Arguments refused before anything is done, with the message that says why: exit 2.
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086
  out=$(bash "$script" --print $args 2>&1)
  status=$?
  [ "$status" -eq 2 ] || fail "$args: exit $status, expected 2"
  grep -qF -- "$message" <<<"$out" || fail "$args: expected \"$message\" in: $out"
done <<'CASES'
|必须给出商店的网段
192.168.1.0|网段 192.168.1.0 不正确
192.168.1.0/33|网段 192.168.1.0/33 不正确
192.168.1.300/24|网段 192.168.1.300/24 不正确
0.0.0.0/0|网段 0.0.0.0/0 不正确
192.168.1.0/24 --database Shop;drop|数据库名称 Shop;drop 只能由小写字母、数字和下划线组成
192.168.1.0/24 --user a'b|用户名 a'b 只能由小写字母、数字和下划线组成
--bogus 192.168.1.0/24|未知的选项 --bogus
CASES

# --print says what it would do and changes nothing, without root.
out=$(bash "$script" --print --database shop 192.168.1.0/24 10.0.0.0/8 2>&1) || fail "--print failed: $out"
for expected in "host    shop    membercard    192.168.1.0/24    scram-sha-256" \
                "host    shop    membercard    10.0.0.0/8    scram-sha-256" "listen_addresses = '*'"; do
  grep -qF -- "$expected" <<<"$out" || fail "--print: expected \"$expected\" in: $out"
done

# The edits themselves, on copies: a second run adds nothing, other lines stay as they were.
# shellcheck source=../setup-server.sh
source "$script"
set +e
hba=$scratch/pg_hba.conf
printf 'local   all   postgres   peer\nhost\tshop\tmembercard\t10.0.0.0/8\tscram-sha-256\n' >"$hba"
cp "$hba" "$scratch/original"
add_hba_line "$hba" 192.168.1.0/24 shop membercard || fail "the first run did not add the line"
add_hba_line "$hba" 192.168.1.0/24 shop membercard && fail "the second run added the line again"
# A line already there with other spacing counts as there.
add_hba_line "$hba" 10.0.0.0/8 shop membercard && fail "a line spaced with tabs was added again"
[ "$(grep -c '192.168.1.0/24' "$hba")" -eq 2 ] || fail "expected the comment and one line: $(cat "$hba")"
head -n 2 "$hba" | cmp -s - "$scratch/original" || fail "the lines before were changed: $(cat "$hba")"
# Another network, database or user is a line of its own.
add_hba_line "$hba" 192.168.2.0/24 shop membercard || fail "a second network was not added"
add_hba_line "$hba" 192.168.1.0/24 other membercard || fail "a second database was not added"

listen=$scratch/membercard.conf
write_listen_conf "$listen"
first=$(cat "$listen")
write_listen_conf "$listen"
[ "$(cat "$listen")" = "$first" ] || fail "listen_addresses changed on the second run"
grep -qx "listen_addresses = '\*'" "$listen" || fail "no listen_addresses line: $first"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "setup-server.sh: all cases passed"
