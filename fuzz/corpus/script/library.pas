// The standard library.
var y, m, d: Integer; s: String;
begin
  WriteLn(IntToStr(42), FloatToStr(1.5), StrToInt(' 7 ') + 1, ' ', StrToFloat('2.25') * 2);
  // expect: 421.58 4.5
  WriteLn(FormatFloat('#,##0.00', 1234.5), ' ', Format('[%5s|%-3d|%.1f|%x|%%]', ['ab', 7, 2.25, 255]));
  // expect: 1,234.50 [   ab|7  |2.3|FF|%]
  WriteLn(Copy('abcdef', 2, 3), Pos('cd', 'abcdef'), Trim('  x  '), UpperCase('abcЖ'), LowerCase('ABC'));
  // expect: bcd3xABCЖabc
  s := 'abcdef'; Delete(s, 2, 2); Insert('XY', s, 2); WriteLn(s);
  // expect: aXYdef
  WriteLn(StringReplace('a-b-c', '-', '+', [rfReplaceAll]), ' ', StringReplace('a-b-c', '-', '+', []));
  // expect: a+b+c a+b-c
  WriteLn(Abs(-3), Abs(-1.5), ' ', Sqrt(16), ' ', Min(3, 4), Max(3, 4.5), ' ', Chr(65), Ord('A'));
  // expect: 31.5 4 34.5 A65
  DecodeDate(EncodeDate(2024, 2, 29), y, m, d); WriteLn(y, '-', m, '-', d, ' ', DateToStr(EncodeDate(2024, 2, 29)));
  // expect: 2024-2-29 29.02.2024
  WriteLn(FormatDateTime('dd.mm.yyyy hh:nn', EncodeDate(2026, 12, 15) + 0.4375), ' ', DateToStr(Date));
  // expect: 15.12.2026 10:30 15.12.2026
  ShowMessage('shown');
  // expect: shown
end.
