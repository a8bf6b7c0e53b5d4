#!/bin/sh
# What a user without the tool would run: the marker line, the hidden
# input's value cut out, and jq printing each question with its options.
grep -a 'root_xuefks_xy_wsjs' "$1" |
  sed "s/.*<input type='hidden' value = '//; s/' id='questoinList'.*//" |
  jq -j '.[] | "\(.num)、\(.question)\r\n" + ([.lpQuestionAnswerList[] | "    \(.optionNum)、\(.contentType)"] | join("")) + "\r\n\r\n"'
