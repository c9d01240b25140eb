{$mode delphi}
program Control;
var i, j, n: Integer;

function Classify(k: Integer): String;
begin
  case k of
    0: Result := 'zero';
    1, 2, 3: Result := 'small';
    4..9: Result := 'medium';
  else
    Result := 'large';
  end;
end;

begin
  for i := 0 to 11 do
    if i mod 4 = 0 then WriteLn(i, ' ', Classify(i));
  n := 0;
  i := 0;
  while True do
  begin
    Inc(i);
    if i > 20 then Break;
    if i mod 3 <> 0 then Continue;
    n := n + i;
  end;
  WriteLn('sum of multiples of 3: ', n);
  j := 1;
  repeat j := j * 2 until j > 100;
  WriteLn(j);
  for i := 1 to 3 do
    for j := 1 to 3 do
      if i = j then Write(i * j, ' ');
  WriteLn;
  WriteLn(5 in [1, 3, 5..7], ' ', 8 in [1, 3, 5..7]);
end.
