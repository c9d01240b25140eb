// Run-time errors stop the script with the position of the statement; try catches them.
var i: Integer;
begin
  try
    raise Exception.Create('своя помилка');
  except
    WriteLn('caught ', ExceptionMessage);
  end;
  // expect: caught своя помилка
  try
    try
      i := StrToInt('x1');
    finally
      WriteLn('finally ran');
    end;
  except
    WriteLn(ExceptionMessage);
  end;
  // expect: finally ran
  // expect: «x1» не є цілим числом
  i := 0;
  i := 10 div i;
  // error: 22:3 Ділення на нуль
end.
