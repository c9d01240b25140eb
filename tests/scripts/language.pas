// The statements and expressions of the language, with their output.
const N = 5; Greeting = 'Привіт';
var i, total: Integer; r: Real; s: String; a: array[1..3] of Integer; d: array of String;
    flag: Boolean; v: Variant;

function Twice(x: Integer): Integer; begin Twice := x * 2; end;
procedure Grow(var t: String; const tail: String); begin t := t + tail; end;
function Seen(n: Integer): Integer; begin Write('<', n, '>'); Result := n; end;
function Early(n: Integer): String;
begin
  Result := 'small';
  if n < 10 then Exit;
  Result := 'large';
end;

begin
  total := 0;
  for i := N downto 1 do total := total + i;
  WriteLn(total, ' ', Twice(21), ' ', 7 div 2, ' ', -7 mod 3, ' ', 7 / 2, ' ', 1 shl 4);
  // expect: 15 42 3 -1 3.5 16
  s := Greeting; Grow(s, ', світ'); WriteLn(s, ' ', Length(s), ' ', s[1]);
  // expect: Привіт, світ 12 П
  a[1] := 10; a[2] := 20; a[3] := a[1] + a[2]; WriteLn(a[3], ' ', Low(a), '..', High(a));
  // expect: 30 1..3
  SetLength(d, 2); d[0] := 'x'; d[1] := 'y'; WriteLn(Length(d), d[0], d[1]);
  // expect: 2xy
  i := 0;
  repeat Inc(i, 3) until i > 10;
  while i > 0 do begin Dec(i); if i = 5 then Break; if i mod 2 = 0 then Continue; end;
  WriteLn(i, ' ', Early(3), ' ', Early(30));
  // expect: 5 small large
  flag := (i > 1) and not (i = 2) or False; WriteLn(flag, ' ', 3 in [1, 2..4], ' ', 'b' in ['a', 'c']);
  // expect: TRUE TRUE FALSE
  case i of 1, 2: WriteLn('one-two'); 3..6: WriteLn('three-six') else WriteLn('other') end;
  // expect: three-six
  // A range's upper bound is read only when the value is not below its lower one.
  WriteLn(5 in [Seen(7)..Seen(9), Seen(1)..Seen(6)]);
  // expect: <7><1><6>TRUE
  case 4 of Seen(5)..Seen(8): WriteLn('no'); Seen(2)..Seen(4): WriteLn(' yes') end;
  // expect: <5><2><4> yes
  // A fresh variant is unassigned, not Null.
  WriteLn(VarIsNull(v), ' ', VarIsEmpty(v), ' ', VarToStr(v), '|', v = v);
  // expect: FALSE TRUE |TRUE
  {$mode delphi} (* comments of both kinds *) r := 2.5;
  WriteLn(r:0:2, '|', i:3, '|', Round(2.5), Round(3.5), Trunc(-2.7), ' ', Int(2.7), ' ', Frac(2.5));
  // expect: 2.50|  5|24-2 2 0.5
end.
