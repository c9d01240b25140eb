{$mode delphi}{$H+}
program Strings;
uses SysUtils;
var s, t, u: String; i: Integer;
begin
  s := 'Hello, world';
  WriteLn(Length(s), ' ', Copy(s, 8, 5), ' ', Pos('world', s), ' ', Pos('xyz', s));
  WriteLn(UpperCase(s), ' ', LowerCase(s));
  t := '';
  for i := Length(s) downto 1 do t := t + s[i];
  WriteLn(t);
  Delete(s, 6, 7); WriteLn(s);
  Insert(' there', s, 6); WriteLn(s);
  WriteLn('[', Trim('   pad   '), ']', IntToStr(-42), ' ', StrToInt('123') * 2);
  WriteLn(StringReplace('a.b.c', '.', '::', [rfReplaceAll]));
  WriteLn(Chr(72), Chr(105), ' ', Ord('a'), ' ', 'It''s', ' ', #65#66);
  s := 'abc'; s[2] := 'X'; WriteLn(s, ' ', s[1] = 'a');
  // A text grown in place leaves the variables that share it as they were.
  t := s; u := t; for i := 1 to 3 do t := t + '!'; s := s + '?'; WriteLn(s, ' ', t, ' ', u);
  WriteLn(Format('%d items, %s, %5.2f|%-6s|', [3, 'ok', 3.14159, 'left']));
end.
