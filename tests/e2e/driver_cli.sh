#!/usr/bin/env bash
# Runs the zintar program with driver scripts on standard input and checks its answers and exit codes.
set -u
zintar="$1"
fail() { echo "FAIL: $*"; exit 1; }

# Every answer is one JSON object on one line; logs stay off standard output.
out=$(printf 'frames 2\n# comment\n\ntree\nstore set K string hello world\nstore get K string\nquit\nframes 9\n' |
      "$zintar" --headless --fresh --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "good script exited $code"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 5 ] || fail "expected 5 answer lines, got: $out"
printf '%s\n' "$out" | grep -qv '^{"ok":true' && fail "an answer is not ok: $out"
printf '%s\n' "$out" | sed -n 4p | grep -q '"value":"hello world"' || fail "store round trip: $out"

# An error answers not ok and makes the exit code 2 at the end.
out=$(printf 'dance\nframes 1\n' | "$zintar" --headless --fresh --script - 2>/dev/null)
code=$?
[ "$code" -eq 2 ] || fail "bad script exited $code"
printf '%s\n' "$out" | head -1 | grep -q '^{"ok":false,"error":' || fail "error answer: $out"

# A scene that does not exist stops the program with a clear error.
"$zintar" --headless --fresh --scene NoSuchScene --seconds 1 2>/tmp/zintar-cli-$$.log
code=$?
grep -q "NoSuchScene" /tmp/zintar-cli-$$.log || fail "no error naming the scene"
rm -f /tmp/zintar-cli-$$.log
[ "$code" -ne 0 ] || fail "a missing scene exited 0"
# The play scene: the target screen's confirm button drops the opening blocks and brings a shoot block.
out=$(printf 'frames 5\nclick Canvas/BG/TargetPanel/BG/ConfirmButton\nwait 3\ntree Center/PlayArea\ntree\n' |
      "$zintar" --headless --fresh --seed 7 --scene Zintar_Game --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "play script exited $code: $out"
# The magnet draws them together meanwhile and equal ones merge, so fewer may be left than were dropped.
blocks=$(printf '%s\n' "$out" | sed -n 4p | grep -o '"Zintar_CenterBlockController"' | wc -l)
[ "$blocks" -ge 1 ] || fail "expected blocks in the play area, found $blocks"
printf '%s\n' "$out" | sed -n 5p | grep -q '"Zintar_ShootBlockController"' || fail "no shoot block after confirming"
# Dragging the shoot control turns the board (100 pixels: 25 degrees) and the release fires the waiting block (once
# the opening merges are done: no shot while a merge result is in the first half of its animation).
out=$(printf 'frames 5\nclick Canvas/BG/TargetPanel/BG/ConfirmButton\nwait 5\ndrag Canvas/BG/ShootButton 100 0\nwait 2\ntree Canvas/BG/ShootButton\nlog 50\n' |
      "$zintar" --headless --fresh --seed 7 --scene Zintar_Game --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "drag script exited $code: $out"
printf '%s\n' "$out" | sed -n 4p | grep -q '"handler":"Canvas/BG/ShootButton"' || fail "the drag did not reach the shoot control: $out"
printf '%s\n' "$out" | sed -n 6p | grep -q '"tarX":-25' || fail "the drag did not turn the board by 25 degrees: $out"
printf '%s\n' "$out" | sed -n 7p | grep -q 'colliders.Length' || fail "the release did not fire: $out"
# The wallet: payments and purchases as given, the refusal, a coin flight paying on arrival, and the SDK toast.
out=$(printf 'frames 3\nwallet add 500\nwallet sub 499\nwallet sub 5\nwallet sub -5\nwallet fly 7\nwait 3\nstore get Key_Gold int\nsdk toast show hi there\nsdk toast hide\n' |
      "$zintar" --headless --fresh --scene Zintar_Game --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "wallet script exited $code: $out"
printf '%s\n' "$out" | sed -n 2p | grep -q '"gold":500,"paid":true' || fail "wallet add: $out"
printf '%s\n' "$out" | sed -n 3p | grep -q '"gold":1,"paid":true' || fail "wallet sub: $out"
printf '%s\n' "$out" | sed -n 4p | grep -q '"gold":1,"paid":false' || fail "wallet refusal: $out"
printf '%s\n' "$out" | sed -n 5p | grep -q '"gold":1,"paid":false' || fail "wallet negative: $out"
printf '%s\n' "$out" | sed -n 8p | grep -q '"value":8' || fail "wallet fly did not pay on arrival: $out"
printf '%s\n' "$out" | sed -n 9p | grep -q '"toast":"PomeruSDK_CanvasDontDestory/toastNode"' || fail "sdk toast: $out"
# The SDK on the desktop host: a rewarded video waits for the stand-in advert, watching it answers the receiver;
# the banner strip shows 2 s after the board starts; review mode is off ("isAudit" 1).
out=$(printf 'frames 2\nsdk video\ntree androidReceiverObj\nhost video watch\nframes 2\ntree androidReceiverObj\nwait 2\ntree PomeruSDKManager\nhost calls\n' |
      "$zintar" --headless --fresh --scene Zintar_Game --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "sdk script exited $code: $out"
printf '%s\n' "$out" | sed -n 2p | grep -q '"pending":true' || fail "sdk video is not pending on the desktop host: $out"
printf '%s\n' "$out" | sed -n 3p | grep -q '"videoPending":true' || fail "the receiver does not show the request: $out"
printf '%s\n' "$out" | sed -n 6p | grep -q '"videoSuccesses":1' || fail "the watched advert did not succeed: $out"
printf '%s\n' "$out" | sed -n 8p | grep -q '"isAudit":false' || fail "review mode is on with the desktop host: $out"
printf '%s\n' "$out" | sed -n 8p | grep -q '"type":"PomeruSDKForAndroid"' || fail "the facade has no Android adapter: $out"
printf '%s\n' "$out" | sed -n 9p | grep -q '"args":\[2102\]' || fail "no banner request after 2 s: $out"
# The loading scene is the first scene: logo, tip and bar, then the play scene takes over after 2 s; the busy
# overlay and a panel of the panel framework from the demo scene.
out=$(printf 'frames 2\ntree Canvas/BG/Tip\nwait 2.5\ntree Canvas/BG/coinPanel\nsdk loading show\nsdk loading hide\nwait 1\ntree PomeruSDK_CanvasDontDestory/loading\n' |
      "$zintar" --headless --fresh --lang en --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "loading script exited $code: $out"
printf '%s\n' "$out" | sed -n 2p | grep -q '"text":"Loading…"' || fail "the loading tip: $out"
printf '%s\n' "$out" | sed -n 4p | grep -q '"path":"Canvas/BG/coinPanel"' || fail "the play scene did not take over: $out"
printf '%s\n' "$out" | sed -n 5p | grep -q '"shown":true' || fail "sdk loading show: $out"
printf '%s\n' "$out" | sed -n 8p | grep -q '"isShow":false' || fail "the overlay did not hide after its minimum time: $out"
out=$(printf 'frames 2\nclick Canvas/PanelButton\nsdk panel show DemoPanel\nwait 0.5\nsdk panel hide DemoPanel\nwait 0.5\nsdk panel show DemoPanel async\nframes 2\ntree Canvas/DemoPanel/Window\n' |
      "$zintar" --headless --fresh --scene Start --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "panel script exited $code: $out"
printf '%s\n' "$out" | sed -n 3p | grep -q '"panel":"Canvas/DemoPanel"' || fail "the demo button did not open the panel: $out"
printf '%s\n' "$out" | sed -n 5p | grep -q '"panel":null' || fail "sdk panel hide: $out"
printf '%s\n' "$out" | sed -n 7p | grep -q '"panel":"Canvas/DemoPanel"' || fail "sdk panel show async: $out"
printf '%s\n' "$out" | sed -n 9p | grep -q '"size":\[440.0,380.0\]' || fail "the panel window's size: $out"
# A deployment file that is not there: an error naming it, and the game runs on.
"$zintar" --headless --fresh --seconds 0.1 --deployment /nonexistent/deployment.json 2>/tmp/zintar-cli-$$.log
code=$?
grep -q "/nonexistent/deployment.json" /tmp/zintar-cli-$$.log || fail "no error naming the deployment file"
rm -f /tmp/zintar-cli-$$.log
[ "$code" -eq 0 ] || fail "a missing deployment file exited $code"
# Words beyond the wallet's and the toast's usage are refused before anything runs.
out=$(printf 'frames 3\nwallet add 5 6\nsdk toast hide now\nsdk video now\nsdk panel show DemoPanel later\nsdk loading hide now\n' | "$zintar" --headless --fresh --script - 2>/dev/null)
printf '%s\n' "$out" | sed -n 2p | grep -q "extra words after wallet add|sub|fly AMOUNT: '6'" || fail "wallet extra words: $out"
printf '%s\n' "$out" | sed -n 3p | grep -q "extra words after sdk toast hide: 'now'" || fail "toast extra words: $out"
printf '%s\n' "$out" | sed -n 4p | grep -q "extra words after sdk video: 'now'" || fail "video extra words: $out"
printf '%s\n' "$out" | sed -n 5p | grep -q '"ok":false' || fail "panel extra words: $out"
printf '%s\n' "$out" | sed -n 6p | grep -q "extra words after sdk loading" || fail "loading extra words: $out"
# A second instance on the data folder of a running one is refused at start, naming the folder; the first plays on.
data=$(mktemp -d)
coproc FIRST { "$zintar" --headless --data-dir "$data" --script - 2>/dev/null; }
echo "store set coins int 5" >&"${FIRST[1]}"
read -r answer <&"${FIRST[0]}" || fail "the first instance did not answer"
"$zintar" --headless --data-dir "$data" --seconds 0 2>"$data/second.log"
code=$?
[ "$code" -ne 0 ] || fail "a second instance on one data folder exited 0"
grep -q "another instance of the game uses the data folder '$data'" "$data/second.log" ||
    fail "no error naming the folder: $(cat "$data/second.log")"
printf 'store get coins int\nquit\n' >&"${FIRST[1]}"
read -r answer <&"${FIRST[0]}"
printf '%s\n' "$answer" | grep -q '"value":5' || fail "the first instance lost its value: $answer"
wait "$FIRST_PID"
rm -rf "$data"

# Compliance overlays with a host file turning them on: the banner over the loading scene, the age badge and its
# notice, the privacy confirmation accepted for good; the shipped host shows none of them.
hostcfg="$(dirname "$0")/../../assets/host/compliance-on.json"
out=$(printf 'frames 5\ntree Canvas/BG/isbn/mask/Text\nwait 3\nclick Canvas/BG/TargetPanel/BG/ConfirmButton\nclick Canvas/BG/age/pomeru_shiling\nsdk yinsi confirm 1\nclick Canvas/yinsiConfirm/confirm/sure\nstore get pomeru_huawei_needShowOk int\nsdk yinsi confirm 1\nsdk yinsi confirm one\n' |
      "$zintar" --headless --fresh --host-config "$hostcfg" --script - 2>/dev/null)
code=$?
[ "$code" -eq 2 ] || fail "compliance script exited $code (the last line is an error): $out"
printf '%s\n' "$out" | sed -n 2p | grep -q 'ISBN 978' || fail "no publication number on the loading scene: $out"
printf '%s\n' "$out" | sed -n 5p | grep -q '"clicked":"Canvas/BG/age/pomeru_shiling"' || fail "age badge: $out"
printf '%s\n' "$out" | sed -n 6p | grep -q '"dialog":"Canvas/yinsiConfirm"' || fail "privacy dialog: $out"
printf '%s\n' "$out" | sed -n 8p | grep -q '"value":1' || fail "privacy acceptance not stored: $out"
printf '%s\n' "$out" | sed -n 9p | grep -q '"dialog":null' || fail "accepted privacy asked again: $out"
printf '%s\n' "$out" | sed -n 10p | grep -q '"ok":false' || fail "a type that is no number: $out"
# Accepted once, the confirmation is not shown at the next start (the same data folder).
pdata=$(mktemp -d)
printf 'frames 5\nsdk yinsi confirm 1\nclick Canvas/yinsiConfirm/confirm/sure\nframes 2\n' |
    "$zintar" --headless --data-dir "$pdata" --host-config "$hostcfg" --script - >/dev/null 2>&1
out=$(printf 'frames 5\nsdk yinsi confirm 1\n' |
      "$zintar" --headless --data-dir "$pdata" --host-config "$hostcfg" --script - 2>/dev/null)
rm -rf "$pdata"
printf '%s\n' "$out" | sed -n 2p | grep -q '"dialog":null' || fail "privacy asked again at the next start: $out"
out=$(printf 'frames 5\nsdk yinsi confirm 1\nsdk verified\n' | "$zintar" --headless --fresh --script - 2>/dev/null)
printf '%s\n' "$out" | sed -n 2p | grep -q '"dialog":null' || fail "the shipped host shows privacy: $out"
printf '%s\n' "$out" | sed -n 3p | grep -q '"wanted":false' || fail "the shipped host wants verification: $out"

echo "driver_cli: all checks passed"
