#!/bin/sh
# The chats survive the app: a run killed (SIGKILL) right after the team chat showed a message the
# user sent, and after 25 private messages arrived, shows both chats as they were at the next
# start, with the unread count of the private one.
# Usage: chat_checks.sh FIRNAAPP
set -u
APP="$1"
WORK="$(mktemp -d)"
PID=""
trap '[ -n "$PID" ] && kill -9 "$PID" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

mkfifo "$WORK/in"
"$APP" --data-dir "$WORK/d" --script - <"$WORK/in" >"$WORK/first.out" 2>&1 &
PID=$!
exec 3>"$WORK/in"
printf 'tap #ToPasswordLogin\ntype #phoneTF 13900001111\ntype #PassWordTF abc123\ntap #LoginBtn\nwait 2\n' >&3
printf 'tab 3\nwait 1\ntap 停止搜索\npeer 10000 invite 204812 2048\ntab 1\nwait 1\ntap #InvitationNoticeView\ntap 同意入队\nwait 1\n' >&3
i=1
while [ $i -le 30 ]; do printf 'peer 10000 say 204812 队伍消息%s\n' $i >&3; i=$((i + 1)); done
printf 'tap 队伍聊天\nwait 1\ntype #inputTextField 我马上到\ntap #sendButton\nexpect 我马上到\nback\nwait 1\n' >&3
i=1
while [ $i -le 25 ]; do printf 'peer 10002 say 私信%s\n' $i >&3; i=$((i + 1)); done
printf 'im\n' >&3
# Killed once the last private message was heard: no quit, nothing written at the end.
tries=0
while ! grep -q '私信25' "$WORK/first.out"; do
    tries=$((tries + 1))
    if [ $tries -gt 240 ] || ! kill -0 "$PID" 2>/dev/null; then
        fail "the first run never got to its last message"
        tail -n 20 "$WORK/first.out" | sed 's/^/  /'
        break
    fi
    sleep 0.5
done
kill -9 "$PID" 2>/dev/null
wait "$PID" 2>/dev/null
PID=""
exec 3>&-

printf 'wait 2\ntab 4\nwait 1\ntap 个人主页\nwait 1\ntap #sixinButton\nwait 1\nscreen\nback\nwait 1\nback\nwait 1\ntab 1\nwait 1\ntap 队伍聊天\nwait 1\nexpect 队伍消息30\nexpect 我马上到\n' >"$WORK/next.txt"
"$APP" --data-dir "$WORK/d" --script "$WORK/next.txt" >"$WORK/next.out" 2>&1 || { fail "the team chat after the kill does not show its messages"; tail -n 20 "$WORK/next.out" | sed 's/^/  /'; }
grep -q 'Label#messageLabel .* "私信25"' "$WORK/next.out" || fail "我的私信 does not show the last private message"
grep -q 'Label#badgeLabel .* "25"' "$WORK/next.out" || fail "我的私信 lost the 25 unread"
grep -q 'Label#messageLabel .* "我马上到"' "$WORK/next.out" || fail "我的私信 does not show the team chat's last message"

if [ $failures -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "all chat checks passed"
