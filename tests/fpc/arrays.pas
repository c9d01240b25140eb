{$mode delphi}
program Arrays;
var a: array[1..10] of Integer;
    b: array[0..4] of Double;
    d: array of Integer;
    g: array[1..3] of array[1..3] of Integer;
    i, j, t, total: Integer;

procedure Fill(var x: array of Integer);
var k: Integer;
begin
  for k := 0 to High(x) do x[k] := k * k;
end;

begin
  for i := 1 to 10 do a[i] := (i * 7) mod 11;
  // bubble sort
  for i := 1 to 9 do
    for j := 1 to 10 - i do
      if a[j] > a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t; end;
  for i := 1 to 10 do Write(a[i], ' ');
  WriteLn;
  for i := 0 to 4 do b[i] := i / 2;
  WriteLn(b[3]:0:2, ' ', Low(a), ' ', High(a), ' ', Length(b));
  SetLength(d, 5);
  Fill(d);
  total := 0;
  for i := 0 to High(d) do total := total + d[i];
  WriteLn(Length(d), ' ', total);
  for i := 1 to 3 do for j := 1 to 3 do g[i][j] := i * 10 + j;
  WriteLn(g[2][3], ' ', g[3, 1]);
  // A static array is copied on assignment; the copy goes its own way.
  g[1] := g[2]; g[2][1] := 0; WriteLn(g[1][1], ' ', g[2][1]);
end.
