program StringFunctions;
// What scripts do with texts when they build filters and captions.
uses SysUtils;
var
  name, filter, line: string;
  parts: array[1..3] of string;
  i, n: Integer;
  x: Double;

begin
  name := 'O''Brien';
  filter := 'Cust_Name = ' + QuotedStr(name);
  WriteLn(filter);
  WriteLn(QuotedStr(''), ' ', QuotedStr('Зйомка'));
  line := StringOfChar('-', 12);
  WriteLn(line, '|', StringOfChar('*', 0), '|', Length(StringOfChar('=', 5)));
  parts[1] := '42'; parts[2] := 'сорок'; parts[3] := '-7';
  n := 0;
  for i := 1 to 3 do n := n + StrToIntDef(parts[i], 100);
  WriteLn(n);
  x := StrToFloatDef('2.5', 0) + StrToFloatDef('два', -1) + StrToFloatDef('', 0.25);
  WriteLn(FormatFloat('0.00', x));
  WriteLn(CompareText('abc', 'ABC'), ' ', CompareText('Apple', 'apricot') < 0, ' ', CompareText('b', 'A') > 0,
    ' ', CompareText('ab', 'abc') < 0);
  WriteLn(SameText('Рядок', 'Рядок'), ' ', SameText('Total', 'TOTAL'), ' ', SameText('a', 'b'));
  if SameText(Trim('  Так '), 'так') then WriteLn('same') else WriteLn('differ');
end.
