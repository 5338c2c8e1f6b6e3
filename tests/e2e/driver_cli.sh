#!/usr/bin/env bash
# Runs the zintar program with driver scripts on standard input and checks its answers and exit codes.
set -u
zintar="$1"
fail() { echo "FAIL: $*"; exit 1; }
# expect_line N PATTERN WHAT: line N of the last script's answers ($out) matches PATTERN, else fails naming WHAT.
expect_line() { printf '%s\n' "$out" | sed -n "${1}p" | grep -q -- "$2" || fail "$3: $out"; }

# Every answer is one JSON object on one line; logs stay off standard output.
out=$(printf 'frames 2\n# comment\n\ntree\nstore set K string hello world\nstore get K string\nquit\nframes 9\n' |
      "$zintar" --headless --fresh --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "good script exited $code"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 5 ] || fail "expected 5 answer lines, got: $out"
printf '%s\n' "$out" | grep -qv '^{"ok":true' && fail "an answer is not ok: $out"
expect_line 4 '"value":"hello world"' "store round trip"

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
expect_line 5 '"Zintar_ShootBlockController"' "no shoot block after confirming"
# Dragging the shoot control turns the board (100 pixels: 25 degrees) and the release fires the waiting block (once
# the opening merges are done: no shot while a merge result is in the first half of its animation).
out=$(printf 'frames 5\nclick Canvas/BG/TargetPanel/BG/ConfirmButton\nwait 5\ndrag Canvas/BG/ShootButton 100 0\nwait 2\ntree Canvas/BG/ShootButton\nlog 50\n' |
      "$zintar" --headless --fresh --seed 7 --scene Zintar_Game --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "drag script exited $code: $out"
expect_line 4 '"handler":"Canvas/BG/ShootButton"' "the drag did not reach the shoot control"
expect_line 6 '"tarX":-25' "the drag did not turn the board by 25 degrees"
expect_line 7 'colliders.Length' "the release did not fire"
# The settings screen: its button opens it (with the pause interstitial), the vibration switch stores "0", the
# close button shrinks it away; the play camera's viewport is in the tree.
out=$(printf 'frames 5\nclick Canvas/BG/TargetPanel/BG/ConfirmButton\nwait 0.5\nclick Canvas/BG/SettingButton\nframes 2\nhost interstitial close\nwait 0.7\nclick Canvas/BG/SettingPanel/BG/ShakeToggle\nstore get Key_Vibrate string\nclick Canvas/BG/SettingPanel/BG/CloseButton\nwait 0.4\ntree Canvas/BG/SettingPanel\ntree Main Camera\n' |
      "$zintar" --headless --fresh --seed 7 --scene Zintar_Game --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "settings script exited $code: $out"
expect_line 8 '"clicked":"Canvas/BG/SettingPanel/BG/ShakeToggle"' "the switch was not clicked"
expect_line 9 '"value":"0"' "vibration off was not stored"
expect_line 12 'ReworkButton","active":false' "the settings screen did not close"
expect_line 13 '"viewport":\[0.0,0.0,1.0,1.0\]' "no camera viewport in the tree"
# The wallet: payments and purchases as given, the refusal, a coin flight paying on arrival, and the SDK toast.
out=$(printf 'frames 3\nwallet add 500\nwallet sub 499\nwallet sub 5\nwallet sub -5\nwallet fly 7\nwait 3\nstore get Key_Gold int\nsdk toast show hi there\nsdk toast hide\n' |
      "$zintar" --headless --fresh --scene Zintar_Game --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "wallet script exited $code: $out"
expect_line 2 '"gold":500,"paid":true' "wallet add"
expect_line 3 '"gold":1,"paid":true' "wallet sub"
expect_line 4 '"gold":1,"paid":false' "wallet refusal"
expect_line 5 '"gold":1,"paid":false' "wallet negative"
expect_line 8 '"value":8' "wallet fly did not pay on arrival"
expect_line 9 '"toast":"PomeruSDK_CanvasDontDestory/toastNode"' "sdk toast"
# The SDK on the desktop host: a rewarded video waits for the stand-in advert, watching it answers the receiver;
# the banner strip shows 2 s after the board starts; review mode is off ("isAudit" 1).
out=$(printf 'frames 2\nsdk video\ntree androidReceiverObj\nhost video watch\nframes 2\ntree androidReceiverObj\nwait 2\ntree PomeruSDKManager\nhost calls\n' |
      "$zintar" --headless --fresh --scene Zintar_Game --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "sdk script exited $code: $out"
expect_line 2 '"pending":true' "sdk video is not pending on the desktop host"
expect_line 3 '"videoPending":true' "the receiver does not show the request"
expect_line 6 '"videoSuccesses":1' "the watched advert did not succeed"
expect_line 8 '"isAudit":false' "review mode is on with the desktop host"
expect_line 8 '"type":"PomeruSDKForAndroid"' "the facade has no Android adapter"
expect_line 9 '"args":\[2102\]' "no banner request after 2 s"
# The loading scene is the first scene: logo, tip and bar, then the play scene takes over after 2 s; the busy
# overlay and a panel of the panel framework from the demo scene.
out=$(printf 'frames 2\ntree Canvas/BG/Tip\nwait 2.5\ntree Canvas/BG/coinPanel\nsdk loading show\nsdk loading hide\nwait 1\ntree PomeruSDK_CanvasDontDestory/loading\n' |
      "$zintar" --headless --fresh --lang en --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "loading script exited $code: $out"
expect_line 2 '"text":"Loading…"' "the loading tip"
expect_line 4 '"path":"Canvas/BG/coinPanel"' "the play scene did not take over"
expect_line 5 '"shown":true' "sdk loading show"
expect_line 8 '"isShow":false' "the overlay did not hide after its minimum time"
out=$(printf 'click Canvas/Demo/Tabs/Panels\nclick Canvas/Demo/Sections/Panels/Buttons/OpenPanel\nsdk panel show DemoPanel\nwait 0.5\nsdk panel hide DemoPanel\nwait 0.5\nsdk panel show DemoPanel async\nframes 2\ntree Canvas/DemoPanel/Window\n' |
      "$zintar" --headless --fresh --scene PomeruSDK_Demo --script - 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "panel script exited $code: $out"
expect_line 3 '"panel":"Canvas/DemoPanel"' "the demo button did not open the panel"
expect_line 5 '"panel":null' "sdk panel hide"
expect_line 7 '"panel":"Canvas/DemoPanel"' "sdk panel show async"
expect_line 9 '"size":\[440.0,380.0\]' "the panel window's size"
# A deployment file that is not there: an error naming it, and the game runs on.
"$zintar" --headless --fresh --seconds 0.1 --deployment /nonexistent/deployment.json 2>/tmp/zintar-cli-$$.log
code=$?
grep -q "/nonexistent/deployment.json" /tmp/zintar-cli-$$.log || fail "no error naming the deployment file"
rm -f /tmp/zintar-cli-$$.log
[ "$code" -eq 0 ] || fail "a missing deployment file exited $code"
# Words beyond the wallet's and the toast's usage are refused before anything runs.
out=$(printf 'frames 3\nwallet add 5 6\nsdk toast hide now\nsdk video now\nsdk panel show DemoPanel later\nsdk loading hide now\n' | "$zintar" --headless --fresh --script - 2>/dev/null)
expect_line 2 "extra words after wallet add|sub|fly AMOUNT: '6'" "wallet extra words"
expect_line 3 "extra words after sdk toast hide: 'now'" "toast extra words"
expect_line 4 "extra words after sdk video: 'now'" "video extra words"
expect_line 5 '"ok":false' "panel extra words"
expect_line 6 "extra words after sdk loading" "loading extra words"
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
# notice (once the target screen has shrunk away), the privacy confirmation accepted for good; the shipped host shows
# none of them.
hostcfg="$(dirname "$0")/../../assets/host/compliance-on.json"
out=$(printf 'frames 5\ntree Canvas/BG/isbn/mask/Text\nwait 3\nclick Canvas/BG/TargetPanel/BG/ConfirmButton\nwait 0.4\nclick Canvas/BG/age/pomeru_shiling\nsdk yinsi confirm 1\nclick Canvas/yinsiConfirm/confirm/sure\nstore get pomeru_huawei_needShowOk int\nsdk yinsi confirm 1\nsdk yinsi confirm one\n' |
      "$zintar" --headless --fresh --host-config "$hostcfg" --script - 2>/dev/null)
code=$?
[ "$code" -eq 2 ] || fail "compliance script exited $code (the last line is an error): $out"
expect_line 2 'ISBN 978' "no publication number on the loading scene"
expect_line 6 '"clicked":"Canvas/BG/age/pomeru_shiling"' "age badge"
expect_line 7 '"dialog":"Canvas/yinsiConfirm"' "privacy dialog"
expect_line 9 '"value":1' "privacy acceptance not stored"
expect_line 10 '"dialog":null' "accepted privacy asked again"
expect_line 11 '"ok":false' "a type that is no number"
# Accepted once, the confirmation is not shown at the next start (the same data folder).
pdata=$(mktemp -d)
printf 'frames 5\nsdk yinsi confirm 1\nclick Canvas/yinsiConfirm/confirm/sure\nframes 2\n' |
    "$zintar" --headless --data-dir "$pdata" --host-config "$hostcfg" --script - >/dev/null 2>&1
out=$(printf 'frames 5\nsdk yinsi confirm 1\n' |
      "$zintar" --headless --data-dir "$pdata" --host-config "$hostcfg" --script - 2>/dev/null)
rm -rf "$pdata"
expect_line 2 '"dialog":null' "privacy asked again at the next start"
out=$(printf 'frames 5\nsdk yinsi confirm 1\nsdk verified\n' | "$zintar" --headless --fresh --script - 2>/dev/null)
expect_line 2 '"dialog":null' "the shipped host shows privacy"
expect_line 3 '"wanted":false' "the shipped host wants verification"

echo "driver_cli: all checks passed"
