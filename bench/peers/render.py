"""What a user without the tool would write: the marker line, the hidden
input's value, json.loads, and each question with its options."""
import json
import re
import sys

data = open(sys.argv[1], 'rb').read().decode('utf-8')
for line in data.split('\r\n'):
    if 'root_xuefks_xy_wsjs' in line:
        m = re.search(r"<input type='hidden' value = '(.*?)' id='questoinList'/>", line)
        out = []
        for q in json.loads(m.group(1)):
            out.append('%s、%s\r\n' % (q['num'], q['question']))
            out.append(''.join('    %s、%s' % (o['optionNum'], o['contentType']) for o in q['lpQuestionAnswerList']))
            out.append('\r\n\r\n')
        sys.stdout.buffer.write(''.join(out).encode('utf-8'))
        break
