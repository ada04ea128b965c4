#!/usr/bin/env bash
# horalign.exe started with "/velqor" (the about entries gone from the Help menu): Ctrl+A
# still opens the about box, centred on the main window, with its controls in place and
# the banner decoded on screen (compared with the JPEG decoded by ImageMagick); its close
# button closes it. Ctrl+M, F12 and Ctrl+F hand the maker's addresses to the shell, which
# passes them to a recorder set up as Wine's browser and mailer.
set -euo pipefail
. "$(dirname "$0")/about_lib.bash"
aux_init "$1" HoralignAbout

# Wine's shell opens http and mailto addresses with winebrowser, which runs the first
# program of these lists: here a recorder instead of a real browser or mail program.
addresses="$work/addresses.txt"
cat >"$work/record_address" <<REC
#!/bin/sh
printf '%s\n' "\$*" >>"$addresses"
REC
chmod +x "$work/record_address"
: >"$addresses"
for list in Browsers Mailers; do
    wine reg add 'HKCU\Software\Wine\WineBrowser' /v $list /t REG_SZ /d "$work/record_address" /f \
        >/dev/null 2>&1 </dev/null
done
restore_browsers() {
    for list in Browsers Mailers; do
        wine reg delete 'HKCU\Software\Wine\WineBrowser' /v $list /f >/dev/null 2>&1 </dev/null || true
    done
}
aux_extra_cleanup=restore_browsers

rect_of() { field rect "$1"; }  # x,y,w,h
expect_rect() {  # what line x y w h
    local r
    r=$(rect_of "$2")
    [ "$r" = "$3,$4,$5,$6" ] || problem "$1 at $r, expected $3,$4,$5,$6"
}

start_app "$build/horalign.exe" /velqor
tree=$(inspect Horalign)
main=$(grep -a -m1 '^WINDOW .*class="TForm" text="Horalign"' <<<"$tree")
IFS=, read -r mx my mw mh <<<"$(rect_of "$main")"

# ---- Ctrl+A: the about box ----
tree=$(keys_for_window "About Horalign" 10 ctrl+a) || { shot about_box_missing; problem "Ctrl+A opened no about box"; exit 1; }
sleep 1
shot about_box
grep -a 'About Horalign\|class="TImage"\|class="Button"\|class="Edit"' <<<"$tree" | cut -c1-200

box=$(grep -a -m1 '^WINDOW .*text="About Horalign"' <<<"$tree")
IFS=, read -r ax ay aw ah <<<"$(rect_of "$box")"
[ "$aw,$ah" = "338,196" ] || problem "about box is ${aw}x${ah}, expected 338x196 without a border"
[ "$(field parent "$box")" = "$(field hwnd "$main")" ] || problem "the about box is not owned by the main window"
dx=$(((ax + aw / 2) - (mx + mw / 2))); dy=$(((ay + ah / 2) - (my + mh / 2)))
((dx * dx <= 1 && dy * dy <= 1)) || problem "the about box is not centred on the main window (off by $dx,$dy)"
image=$(grep -a -m1 'class="TImage"' <<<"$tree")
button=$(grep -a -m1 'class="Button"' <<<"$tree")
memo=$(grep -a -m1 'class="Edit"' <<<"$tree")
expect_rect banner "$image" $((ax + 16)) $((ay + 8)) 300 73
expect_rect "close button" "$button" $((ax + 304)) $((ay + 72)) 23 22
expect_rect memo "$memo" $((ax + 16)) $((ay + 96)) 313 89
product="Horalign ${HORALIGN_VERSION%.*} Ltd. Edition"  # major.minor of the project's version
[[ "$(field text "$memo")" == "                   $product"'\r\n'* ]] ||
    problem "the memo does not start with the product line"
grep -aq 'vrt-technology.example.com' <<<"$memo" || problem "the memo lacks the web and e-mail lines"

# The banner on screen is the JPEG resource decoded: compare it with ImageMagick's decoding,
# left of the close button's glyph (which lies over the banner's lower right corner).
convert "$last_shot" -crop "300x73+$((ax + 16))+$((ay + 8))" +repage "$shots/about_banner.png"
convert "$shots/about_banner.png" -crop 288x73+0+0 +repage "$work/banner_screen.png"
convert "$top/res/banner.jpg" -crop 288x73+0+0 +repage "$work/banner_reference.png"
diff=$(compare -metric RMSE "$work/banner_screen.png" "$work/banner_reference.png" null: 2>&1 || true)
echo "banner against the reference decoding: $diff"
value=$(sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p' <<<"$diff")
[ -n "$value" ] && awk -v v="$value" 'BEGIN { exit !(v < 0.01) }' || problem "the banner on screen differs: $diff"

# The close button closes it.
timeout 10 xdotool mousemove $((ax + 304 + 11)) $((ay + 72 + 11)) click 1
wait_no_window "About Horalign" 10 || problem "the close button did not close the about box"

# ---- the maker's addresses ----
expected=("http://www.vrt-technology.example.com/" "http://www.vrt-technology.example.com/HoralixDownload.htm"
    "mailto:feedback@vrt-technology.example.com")
n=0
for key in ctrl+m F12 ctrl+f; do
    keys "$key"
    n=$((n + 1))
    for _ in $(seq 50); do
        [ "$(wc -l <"$addresses")" -ge $n ] && break
        sleep 0.2
    done
done
echo "addresses opened:"; cat "$addresses"
mapfile -t got <"$addresses"
[ "${got[*]:-}" = "${expected[*]}" ] || problem "addresses: ${got[*]:-none}, expected ${expected[*]}"

stop_app
((fail == 0)) && echo "about box: all checks passed"
exit $fail
