#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; does nothing when they are
# all there already. Sourced by run.sh and test.sh.
set -euo pipefail

# ccache and mold (a linker many times faster than ld on the sanitized test programs) keep a build on
# a small machine short.
# zint draws the barcode reader's test corpus; libzxing-dev and libzbar-dev are the benchmarks' reference
# readers.
# python3 runs the data builders of tools/ (the word tests build their fixtures with them);
# wamerican, hunspell-de-de and hunspell-id (Indonesian stems) are word lists for the dictionary builder,
# sdcv the StarDict reference.
# FreeType, HarfBuzz, Eigen and the font packages train and test the first alphabetic frame's classifier.
# unicode-data (Unihan) and skkdic (the SKK dictionary, GPL-2+) feed the builders of the index-letter
# tables and of "cxkkc.dat"; kakasi is the kana readings' reference in the tests and the benchmark.
# The hunspell dictionaries of Turkish, the Central European languages, Russian, Greek and Vietnamese, expanded by hunspell-tools'
# unmunch, become the first frame's word dictionaries.
# Debian's word lists of French, German, Dutch, Italian, Spanish, Swedish, Portuguese, Norwegian
# (bokmål) and Danish, and the headwords of the Finnish-English freedict dictionary (Debian has no
# Finnish word list; voikko-fi's morphology, through python3-libvoikko, keeps the inflected forms the
# builder makes of them), become the Western European module's word dictionaries and root-word lists.
# The Hindi recogniser's classifier is trained on the Devanagari faces of fonts-lohit-deva, fonts-gargi,
# fonts-nakula, fonts-sahadeva, fonts-samyak-deva, fonts-sarai, fonts-deva-extra and fonts-sil-annapurna
# (Noto's are held out for its tests); hunspell-hi gives its word list and its classes' clusters.
# hunspell-ar gives the Arabic recogniser's word list ("dict_ar.dat").
# The Thai recogniser's classifier is trained on the TLWG faces of fonts-tlwg-*-ttf and FreeSerif (Norasi
# and the Noto Thai faces are held out for its tests); hunspell-th and libthai-data's word-break trie,
# listed with libdatrie1-bin's trietool, give its word list ("dict_th.dat").
# libqt6svg6 brings the icon engine that draws the program's SVG icons.
# rime-data-luna-pinyin and rime-data-pinyin-simp (with opencc's Traditional-to-Simplified conversion)
# give the Chinese phrase data and successor lists (tools/build_cjk_word_data.py).
# The Korean recognition data are trained on the print faces of fonts-nanum, fonts-unfonts-core,
# fonts-baekmuk, fonts-alee, WenQuanYi Zen Hei and Droid (tools/cjk_classifier), never on Noto CJK;
# hunspell-ko and libhangul-data's Hanja words give its phrase data, successor list and word lists.
# fonts-noto-cjk draws the Chinese and Japanese pages of the CJK line finder's tests and benchmark
# and the Japanese pen-camera strips (fonts-noto-core the Arabic, Devanagari and Thai ones), and the
# characters the Chinese classifier's accuracy tests read; the Chinese recognition data are trained on
# the Arphic, WenQuanYi, Droid, cwTeX and LXGW faces (tools/cjk_classifier), never on Noto CJK.
# The Arabic classifier is trained on DejaVu, FreeFont, KACST, Amiri, Scheherazade, Lateef and the
# Arabeyes faces (tools/frame1_classifier), never on the Noto Arabic faces its accuracy tests draw.
# The Japanese recognition data ("jocr") are trained on the IPA, IPAex, VL Gothic, Takao, Sawarabi,
# Motoya, Ume, M+ and Hanazono faces (tools/cjk_classifier), never on Noto CJK; mecab-ipadic's source
# tables (BSD-3-Clause with the ICOT terms) and skkdic give its phrase data "phjis30.dat".
# fonts-noto-color-emoji draws the emoji of chat rooms, answers and the pen's text (without it they
# show as empty boxes).
LORIMEL_PACKAGES=(
  build-essential cmake ninja-build ccache mold pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libdbus-1-dev
  qt6-websockets-dev
  libqt6svg6
  qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin
  libicu-dev libcurl4-openssl-dev libsqlite3-dev libssl-dev liblzma-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev dbus-daemon 7zip
  libx11-dev libgif-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  zint libzxing-dev libzbar-dev
  libbz2-dev zlib1g-dev
  python3 wamerican hunspell-de-de hunspell-id sdcv
  clang clang-format libclang-rt-14-dev
  xvfb xauth
  libqrencode-dev
  libfreetype-dev libharfbuzz-dev libeigen3-dev
  fonts-dejavu-core fonts-liberation2 fonts-noto-core fonts-freefont-ttf
  fonts-noto-cjk fonts-noto-color-emoji
  fonts-kacst fonts-kacst-one fonts-hosny-amiri fonts-sil-scheherazade fonts-sil-lateef fonts-arabeyes
  fonts-arphic-uming fonts-arphic-ukai fonts-arphic-bsmi00lp fonts-arphic-bkai00mp fonts-arphic-gbsn00lp
  fonts-arphic-gkai00mp fonts-wqy-zenhei fonts-wqy-microhei fonts-droid-fallback fonts-cwtex-ming fonts-cwtex-kai
  fonts-cwtex-heib fonts-cwtex-yen fonts-cwtex-fs fonts-lxgw-wenkai
  rime-data-luna-pinyin rime-data-pinyin-simp opencc
  fonts-nanum fonts-unfonts-core fonts-baekmuk fonts-alee hunspell-ko libhangul-data
  hunspell-tools hunspell-tr hunspell-pl hunspell-cs hunspell-sk hunspell-hu hunspell-sl hunspell-ro hunspell-hr
  hunspell-ru hunspell-el hunspell-vi
  wfrench wngerman wdutch witalian wspanish wswedish wportuguese wnorwegian wdanish dict-freedict-fin-eng
  voikko-fi python3-libvoikko
  libespeak-ng-dev espeak-ng-data libarchive-dev
  libxtst-dev
  unicode-data skkdic kakasi
  fonts-lohit-deva fonts-gargi fonts-nakula fonts-sahadeva fonts-samyak-deva fonts-sarai fonts-deva-extra
  fonts-sil-annapurna hunspell-hi hunspell-ar
  fonts-tlwg-garuda-ttf fonts-tlwg-kinnari-ttf fonts-tlwg-laksaman-ttf fonts-tlwg-loma-ttf fonts-tlwg-mono-ttf
  fonts-tlwg-purisa-ttf fonts-tlwg-sawasdee-ttf fonts-tlwg-typewriter-ttf fonts-tlwg-typist-ttf fonts-tlwg-typo-ttf
  fonts-tlwg-umpush-ttf fonts-tlwg-waree-ttf fonts-tlwg-norasi-ttf hunspell-th libthai-data libdatrie1-bin
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-ipaexfont-gothic fonts-ipaexfont-mincho fonts-vlgothic
  fonts-takao-gothic fonts-takao-mincho fonts-sawarabi-gothic fonts-sawarabi-mincho fonts-motoya-l-cedar
  fonts-motoya-l-maruberi fonts-horai-umefont fonts-mplus fonts-hanazono mecab-ipadic
)

lorimel_missing_packages() {
  local missing=()
  for pkg in "${LORIMEL_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  echo "${missing[@]:-}"
}

lorimel_install_packages() {
  local missing
  missing=$(lorimel_missing_packages)
  [ -z "$missing" ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: $missing"
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}
